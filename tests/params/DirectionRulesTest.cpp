// lib
#include "params/DirectionRules.h"
#include "params/DirectionLabel.h"

// Std
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace layout;
namespace type = direction_type;

namespace {

// output is the offset of a slot within the direction record; kGroup and kColour are offsets
// inside that slot.
void SetOutput(ProjectBlock& block, int d, std::size_t output, std::uint8_t group,
               std::uint8_t colour)
{
    DirectionRecord(block, d)[output + direction::kGroup] = group;
    DirectionRecord(block, d)[output + direction::kColour] = colour;
}

// Writes the types from direction 0 upward and sets the count to how many were given; records past
// them keep what they held.
void SetTypes(ProjectBlock& block, std::initializer_list<std::uint8_t> types)
{
    int d = 0;
    for (auto t : types)
        DirectionRecord(block, d++)[direction::kType] = t;
    block[project::kDirectionCount] = static_cast<std::uint8_t>(types.size());
}

// A new project of three rings, with ring 2 current and the directions window's working copy of it.
class DirectionRulesTest : public ::testing::Test {
protected:
    // SelectRing(1, true) makes the ring at index 1 current, which messages call ring 2; the copy
    // is taken after that, so it starts as that ring's block.
    void SetUp() override
    {
        store->NewProject();
        store->setRingCount(3);
        store->SelectRing(1, true);
        copy = std::make_unique<ProjectBlock>(store->current().project);
    }

    // Returns the stored slot; for index 1 this is the current ring's older image, which checks
    // must not read in place of the copy.
    ProjectBlock& ring(int r) { return store->slot(r).project; }
    OutputCheck check(std::uint8_t group, std::uint8_t colour)
    {
        return CheckOutputConflict(*store, *copy, group, colour);
    }

    std::unique_ptr<ProjectStore> store = std::make_unique<ProjectStore>();
    std::unique_ptr<ProjectBlock> copy;
};

TEST_F(DirectionRulesTest, ConflictCheckSearchesEveryRingAndNamesTheFirstHolder)
{
    // Ring 1 (stored) has the new project's outputs on groups 1 and 2.
    SetTypes(*copy, {type::kPedestrian, type::kTurn, type::kTramLeft, type::kTramStraight,
                     type::kTransport});
    SetOutput(*copy, 0, direction::kYellow1, 9, 1); // the ТВП indicator lights its output too
    SetOutput(*copy, 0, direction::kGreen1, 3, 2);
    SetOutput(*copy, 1, direction::kGreen1, 10, 2); // so does the green arrow of a turn
    SetOutput(*copy, 2, direction::kRed2, 4, 2);
    SetOutput(*copy, 2, direction::kGreen1, 11, 2); // not a slot of "трам-лево"
    SetOutput(*copy, 3, direction::kYellow2, 5, 2);
    SetOutput(*copy, 4, direction::kRed1, 6, 0);
    SetOutput(*copy, 5, direction::kRed1, 12, 0); // a spare record beyond the count
    TramLowerSignalRecord(*copy, 0)[12] = 7; // a further pair, compared though not editable
    TramLowerSignalRecord(*copy, 0)[13] = 1;
    TramLowerSignalRecord(*copy, 1)[0] = 8; // record of a tram signal the ring does not have
    SetOutput(ring(2), 1, direction::kRed1, 13, 0); // ring 3, direction 2 of 2
    SetOutput(ring(1), 0, direction::kRed1, 14, 0); // the stored, older image of the current ring
    SetOutput(ring(3), 0, direction::kRed1, 15, 0); // ring 4 is beyond the ring count

    const struct {
        std::uint8_t group, colour;
        std::optional<std::string> status;
    } cases[] = {
        {1, 1, "Конфликт выходов!!! Кольцо=1. Направление=1: занимает выход группа 1, цвет желтый"},
        {2, 2,
         "Конфликт выходов!!! Кольцо=1. Направление=2: занимает выход группа 2, цвет зеленый"},
        {3, 2,
         "Конфликт выходов!!! Кольцо=2. Направление=1: занимает выход группа 3, цвет зеленый"},
        {4, 2,
         "Конфликт выходов!!! Кольцо=2. Направление=3: занимает выход группа 4, цвет зеленый"},
        {5, 2,
         "Конфликт выходов!!! Кольцо=2. Направление=4: занимает выход группа 5, цвет зеленый"},
        {6, 0,
         "Конфликт выходов!!! Кольцо=2. Направление=5: занимает выход группа 6, цвет красный"},
        {7, 1,
         "Конфликт выходов!!! Кольцо=2. СТОП трамвайя №=1: занимает выход группа 7, цвет желтый"},
        {13, 0,
         "Конфликт выходов!!! Кольцо=3. Направление=2: занимает выход группа 13, цвет красный"},
        {9, 1, "Конфликт выходов!!! Кольцо=2. Направление=1: занимает выход группа 9, цвет желтый"},
        {10, 2,
         "Конфликт выходов!!! Кольцо=2. Направление=2: занимает выход группа 10, цвет зеленый"},
        {12, 0,
         "Конфликт выходов!!! Кольцо=2. Направление=6: занимает выход группа 12, цвет красный"},
        {8, 0,
         "Конфликт выходов!!! Кольцо=2. СТОП трамвайя №=2: занимает выход группа 8, цвет красный"},
        {11, 2, ""},
        {14, 0, ""},
        {15, 0, ""},
        {0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = check(c.group, c.colour);
        SCOPED_TRACE(testing::Message() << int(c.group) << "/" << int(c.colour));
        // An empty status is a result without a conflict; nullopt, for group 0, means no status at
        // all.
        EXPECT_EQ(result.conflict, c.status.has_value() && !c.status->empty());
        EXPECT_EQ(result.status, c.status);
    }
}

TEST_F(DirectionRulesTest, AssignStoresOnlyAPairThatNothingHolds)
{
    // Owner {0, 1} writes direction record 0; {1, 1} below writes record 1.
    const OutputOwner first{0, 1};
    SetOutput(*copy, 0, direction::kRed1, 5, 0);

    // The output's own present pair is a conflict with its own direction.
    auto result = AssignOutput(*store, *copy, first, Output::Red1, 5, 0);
    EXPECT_EQ(result.status,
              "Конфликт выходов!!! Кольцо=2. Направление=1: занимает выход группа 5, цвет красный");
    result = AssignOutput(*store, *copy, first, Output::Red1, 2, 2); // held in ring 1
    EXPECT_TRUE(result.conflict);
    EXPECT_EQ(ReadOutput(*copy, first, Output::Red1).group, 5);

    // 5 yellow is held by nothing, so it is stored, group byte 5 and colour byte 1.
    result = AssignOutput(*store, *copy, first, Output::Red1, 5, 1);
    EXPECT_FALSE(result.conflict);
    EXPECT_EQ(DirectionRecord(*copy, 0)[direction::kRed1], 5);
    EXPECT_EQ(DirectionRecord(*copy, 0)[direction::kRed1 + direction::kColour], 1);

    // "НЕТ" is never refused, however many outputs are unassigned.
    EXPECT_FALSE(AssignOutput(*store, *copy, first, Output::Green1, 0, 2).conflict);
    EXPECT_FALSE(AssignOutput(*store, *copy, {1, 1}, Output::Green1, 0, 2).conflict);
    EXPECT_EQ(DirectionRecord(*copy, 1)[direction::kGreen1], 0);
}

TEST_F(DirectionRulesTest, LowerSignalOutputsLiveInTheRecordOfTheTramSignal)
{
    // Owner {0, 2} writes into tram lower signal record 1, not a direction record.
    const OutputOwner owner{0, 2};
    EXPECT_FALSE(AssignOutput(*store, *copy, owner, Output::Lower2, 20, 2).conflict);
    SetControlOff(*copy, owner, Output::Lower2, true);
    SetControlOff(*copy, owner, Output::Lower1, true);
    const auto record = TramLowerSignalRecord(*copy, 1);
    // Output 2's group and colour land at bytes 3 and 4; its control-off flag is byte 14, output
    // 1's is byte 2, and byte 5 stays 0.
    EXPECT_EQ(record[3], 20);
    EXPECT_EQ(record[4], 2);
    EXPECT_EQ(record[14], 1) << "the control-off flag of output 2 is byte 14";
    EXPECT_EQ(record[5], 0);
    EXPECT_EQ(record[2], 1);
    EXPECT_TRUE(ReadOutput(*copy, owner, Output::Lower2).controlOff);
    SetControlOff(*copy, owner, Output::Lower2, false);
    EXPECT_EQ(record[14], 0);
}

// One transport plus four arrows of each tram type makes 13 directions sharing 4 tram signals; a
// fifth right arrow is refused and the count stays 13.
TEST(DirectionTable, TramLimitIsFourPerTramTypeWhenAddingAndChanging)
{
    auto block = std::make_unique<ProjectBlock>();
    SetTypes(*block, {type::kTransport});
    for (auto tramType : {type::kTramLeft, type::kTramRight, type::kTramStraight})
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(AddDirection(*block, tramType), AddResult::Added);
    EXPECT_EQ(DirectionCount(*block), 13);
    EXPECT_EQ(TramSignalCount(*block), 4);

    EXPECT_EQ(AddDirection(*block, type::kTramRight), AddResult::TramLimit);
    EXPECT_EQ(DirectionCount(*block), 13);
    // Direction 0 cannot become a fifth left arrow, but direction 4 is already one of the four;
    // once it turns pedestrian, direction 0 may take its place, and a reverse direction is not
    // limited.
    EXPECT_FALSE(ChangeDirectionType(*block, 0, type::kTramLeft));
    EXPECT_EQ(DirectionRecord(*block, 0)[direction::kType], type::kTransport);
    EXPECT_TRUE(ChangeDirectionType(*block, 4, type::kTramLeft)) << "already one of the four";
    EXPECT_TRUE(ChangeDirectionType(*block, 4, type::kPedestrian));
    EXPECT_TRUE(ChangeDirectionType(*block, 0, type::kTramLeft));
    EXPECT_EQ(AddDirection(*block, type::kReverse), AddResult::Added);
}

TEST(DirectionTable, AddAndRemoveKeepTheRecordsAndStopAtTheEnds)
{
    auto block = std::make_unique<ProjectBlock>();
    SetTypes(*block, {type::kTransport, type::kTransport});
    SetOutput(*block, 1, direction::kGreen1, 6, 2);
    // Two removes from 2 stop at 1, so the count never drops below one.
    RemoveLastDirection(*block);
    RemoveLastDirection(*block);
    EXPECT_EQ(DirectionCount(*block), 1);
    // Removing does not clear a record; adding writes only the type, so direction 1 gets back its
    // green output on group 6.
    ASSERT_EQ(AddDirection(*block, type::kTramRight), AddResult::Added);
    EXPECT_EQ(DirectionRecord(*block, 1)[direction::kType], type::kTramRight);
    EXPECT_EQ(DirectionRecord(*block, 1)[direction::kGreen1], 6)
        << "the removed direction's outputs return";

    (*block)[project::kDirectionCount] = 32;
    EXPECT_EQ(AddDirection(*block, type::kTransport), AddResult::TableFull);
    (*block)[project::kDirectionCount] = 200; // foreign data
    EXPECT_EQ(AddDirection(*block, type::kTransport), AddResult::TableFull);
    // A count of 200 is treated as 32, so one removal leaves 31.
    RemoveLastDirection(*block);
    EXPECT_EQ((*block)[project::kDirectionCount], 31);
}

TEST(DirectionTable, TheSavedRegionIsTheCountTheRecordsAndTheTramLowerSignals)
{
    auto edited = std::make_unique<ProjectBlock>();
    edited->fill(0x11);
    SetTypes(*edited, {type::kTransport, type::kTramLeft, type::kReverse});
    TramLowerSignalRecord(*edited, 3)[tramlow::kOutput2Group] = 9;
    auto ring = std::make_unique<ProjectBlock>();
    ring->fill(0xEE);

    // The whole table of 32 records is copied, so unused record 31 carries 0x11; the extension
    // blocks, the byte behind the region and the templates keep 0xEE.
    CopyDirectionRegion(*edited, *ring);
    EXPECT_EQ(DirectionCount(*ring), 3);
    EXPECT_EQ(DirectionRecord(*ring, 2)[direction::kType], type::kReverse);
    EXPECT_EQ(DirectionRecord(*ring, 31)[direction::kType], 0x11) << "every record, not the used";
    EXPECT_EQ(TramLowerSignalRecord(*ring, 3)[tramlow::kOutput2Group], 9);
    EXPECT_EQ((*ring)[project::kExtensionBlocks], 0xEE);
    EXPECT_EQ((*ring)[project::kByte684], 0xEE) << "the byte behind the region";
    EXPECT_EQ(TemplateState(*ring, 0, 0), 0xEE);
}

TEST(DirectionTable, ChangingATypeRenumbersTheLaterTramSignals)
{
    auto block = std::make_unique<ProjectBlock>();
    SetTypes(*block, {type::kTramLeft, type::kTramStraight, type::kTramLeft, type::kTramStraight});
    // Left, straight, left, straight: the second left (index 2) and second straight (index 3) both
    // belong to signal 2.
    EXPECT_EQ(TramSignalOf(*block, 2), 2);
    EXPECT_EQ(TramSignalOf(*block, 3), 2)
        << "the second left and straight arrows share a lower signal";
    ASSERT_TRUE(ChangeDirectionType(*block, 0, type::kTramRight));
    // With direction 0 now a right arrow, index 2 is the first left, so it becomes signal 1, and
    // the two straights give 2 signals in all.
    EXPECT_EQ(TramSignalOf(*block, 2), 1);
    EXPECT_EQ(DirectionLabel(*block, 2), "трам-лево (1)");
    EXPECT_EQ(TramSignalCount(*block), 2);
    for (int d = 4; d < 10;
         ++d) // foreign data: ten left arrows still own no record beyond the fourth
        DirectionRecord(*block, d)[direction::kType] = type::kTramLeft;
    (*block)[project::kDirectionCount] = 10;
    // Indices 2 and 4..9 make seven left arrows, but both the count and the signal of direction 9
    // stop at 4.
    EXPECT_EQ(TramSignalCount(*block), 4);
    EXPECT_EQ(TramSignalOf(*block, 9), 4);
}

TEST(DirectionTable, GroupChoicesGrowWithTheExtensionBlocks)
{
    auto block = std::make_unique<ProjectBlock>();
    // Each extension block adds 8 groups to the base 8, up to 72: 0 gives 8, 1 gives 16, 3 gives
    // 32, and from 8 blocks on it stays 72, even for 250.
    for (auto [blocks, groups] : {std::pair{0, 8}, {1, 16}, {3, 32}, {8, 72}, {250, 72}}) {
        (*block)[project::kExtensionBlocks] = static_cast<std::uint8_t>(blocks);
        EXPECT_EQ(OutputGroupCount(*block), groups) << blocks;
    }
}

TEST_F(DirectionRulesTest, TramCheckWantsTheFirstOutputOfEveryTramDirectionInEveryRing)
{
    // A new project has no tram directions, so nothing is invalid.
    EXPECT_FALSE(TramDirectionsInvalid(*store));

    // Ring 3: a right arrow as direction 1 without its green output.
    SetTypes(ring(2), {type::kTramRight});
    EXPECT_TRUE(TramDirectionsInvalid(*store));
    SetOutput(ring(2), 0, direction::kGreen1, 4, 2);
    EXPECT_FALSE(TramDirectionsInvalid(*store));

    // The current ring is read from the current project block, not from its older slot.
    SetTypes(store->current().project, {type::kTransport, type::kTramStraight});
    EXPECT_TRUE(TramDirectionsInvalid(*store));
    SetOutput(store->current().project, 1, direction::kYellow1, 5, 1);
    EXPECT_FALSE(TramDirectionsInvalid(*store)) << "a signal with only a straight arrow";
    // This slot is the current ring's older image; the check reads the current block, so its
    // unassigned left arrow is ignored.
    SetTypes(ring(1), {type::kTramLeft});
    EXPECT_FALSE(TramDirectionsInvalid(*store));

    const struct {
        std::uint8_t type;
        std::size_t output;
    } slots[] = {{type::kTramLeft, direction::kRed1},
                 {type::kTramRight, direction::kGreen1},
                 {type::kTramStraight, direction::kYellow1}};
    // Each tram type needs its own first output: a left arrow Red1, a right arrow Green1, a
    // straight arrow Yellow1; all three are cleared to group 0 first, so only that slot can make
    // the direction valid.
    for (const auto& s : slots) {
        SetTypes(ring(0), {type::kTransport, s.type});
        SetOutput(ring(0), 1, direction::kRed1, 0, 0);
        SetOutput(ring(0), 1, direction::kYellow1, 0, 0);
        SetOutput(ring(0), 1, direction::kGreen1, 0, 0);
        EXPECT_TRUE(TramDirectionsInvalid(*store)) << int(s.type);
        SetOutput(ring(0), 1, s.output, 9, 0);
        EXPECT_FALSE(TramDirectionsInvalid(*store)) << int(s.type);
    }

    // Spare records and rings beyond the ring count are not part of the project.
    DirectionRecord(ring(0), 2)[direction::kType] = type::kTramRight;
    SetTypes(ring(3), {type::kTramLeft});
    EXPECT_FALSE(TramDirectionsInvalid(*store));
}

} // namespace

TEST(DirectionTable, DrivenOutputsNameTheDirectionThatShowsThem)
{
    // Tram signal 1 is that of directions 2 and 3 (the first of each tram type), signal 2 that
    // of direction 4; a lower signal belongs to the first tram direction of its signal.
    auto block = std::make_unique<ProjectBlock>();
    SetTypes(*block, {type::kTransport, type::kTramLeft, type::kTramRight, type::kTramLeft});
    SetOutput(*block, 0, direction::kRed1, 3, kColourRed);
    TramLowerSignalRecord(*block, 0)[tramlow::kOutput1] = 7;
    TramLowerSignalRecord(*block, 1)[tramlow::kOutput1] = 8;
    std::vector<std::pair<int, int>> groupAndDirection;
    for (const auto& output : DrivenOutputs(*block))
        groupAndDirection.emplace_back(output.group, output.direction);
    // Each pair is a group and a 0-based direction index: 3 belongs to index 0, 7 to index 1, the
    // first tram direction of signal 1, and 8 to index 3, which alone has signal 2.
    EXPECT_EQ(groupAndDirection, (std::vector<std::pair<int, int>>{{3, 0}, {7, 1}, {8, 3}}));
}
