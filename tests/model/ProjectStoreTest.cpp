// lib
#include "model/ProjectStore.h"
#include "model/Crc32.h"
#include "model/Programs.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

// Each test starts from what NewProject leaves: four default slots, a ring count of 1 and ring 0
// current, as the first test checks.
std::unique_ptr<ProjectStore> NewStore()
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    return store;
}

// A file image of `rings` rings whose project blocks carry the ring number at offset 684.
std::vector<std::uint8_t> FileOfRings(int rings, std::size_t extra = 0)
{
    // The vector starts all zero, so the only non-zero byte in each ring image is the marker
    // written below. The extra bytes make a partial record at the end; for example, FileOfRings(1,
    // 100) is one whole image plus 100 bytes, and ReadProjectFileBytes counts that as one ring.
    std::vector<std::uint8_t> bytes(kRingImageSize * rings + extra, 0);
    for (int r = 0; r < rings; ++r)
        bytes[kRingImageSize * r + project::kByte684] = static_cast<std::uint8_t>(0x40 + r);
    // Ring r carries 0x40 + r, so ring 0 holds 0x40 and ring 2 holds 0x42. This shows which ring
    // of the file landed in which slot.
    return bytes;
}

} // namespace

// Every slot gets the same default tables. Only slot 0 gets output groups for its directions, so
// the red, green and yellow expectations depend on r.
TEST(NewProject, FillsAllFourSlotsWithDefaultsAndRingOneWithOutputs)
{
    auto store = NewStore();
    EXPECT_EQ(store->ringCount(), 1);
    EXPECT_EQ(store->currentRing(), 0);
    EXPECT_EQ(store->selectedProgram(), 0);
    for (int r = 0; r < kMaxRings; ++r) {
        SCOPED_TRACE(r);
        const auto& ring = store->slot(r);
        const auto& block = ring.project;
        EXPECT_EQ(block[project::kDirectionCount], 2);
        EXPECT_EQ(block[project::kByte684], 2);
        EXPECT_EQ(TemplateState(block, 0, 0), 1);
        EXPECT_EQ(TemplateState(block, 1, 1), 1);
        EXPECT_EQ(block[project::kDayPlans + project::kDayPlanSize * 15], 1);
        EXPECT_EQ(ReadU16(block, project::kMaxPhase), 3600);
        EXPECT_EQ(block[project::kGpsOffset], 3);
        EXPECT_EQ(TramLowerSignalRecord(block, 3)[tramlow::kOutput2Colour], 2);
        const auto direction1 = DirectionRecord(block, 0);
        EXPECT_EQ(direction1[direction::kRed1], r == 0 ? 1 : 0);
        EXPECT_EQ(direction1[direction::kGreen1], r == 0 ? 1 : 0);
        EXPECT_EQ(DirectionRecord(block, 1)[direction::kYellow1], r == 0 ? 2 : 0);
        EXPECT_EQ(DirectionRecord(block, 31)[direction::kYellow1 + direction::kColour], 1);
        const auto program = ProgramBytes(ring.programs, 31);
        EXPECT_EQ(PhaseCount(program), 2);
        EXPECT_EQ(PhaseRecord(program, 1)[phase::kTemplate], 1);
        EXPECT_EQ(ReadU16(PhaseRecord(program, 1), phase::kBasicTime), 10);
        EXPECT_EQ(ReadU16(PhaseRecord(program, 31), phase::kMinTime), 3);
    }
    // Right after NewProject, the current image's programs are the same as slot 0's.
    EXPECT_EQ(store->current().programs, store->slot(0).programs);
    // The selected program copy holds program 1 in the current image; the slot gets it only
    // when the current ring is next stored.
    EXPECT_EQ(store->slot(0).project[project::kSelectedProgram], 0);
    // The selected-program area holds kProgramSize bytes from kSelectedProgram. In the current
    // image they equal program 1, while slot 0 still has 0 there.
    const auto copy = ConstBytes(store->current().project)
                          .subspan(project::kSelectedProgram, programs::kProgramSize);
    const auto program1 = ProgramBytes(store->current().programs, 0);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), program1.begin()));
}

TEST(NewProject, LeavesNothingOfALongerProgram)
{
    auto store = NewStore();
    // After 30 insertions, program 1 holds far more phases than the default two, so phase records
    // from index 2 up carry non-default data.
    for (int k = 0; k < 30; ++k)
        InsertPhase(store->selectedProgramBytes(), k);
    // StoreCurrentRing copies the longer program into slot 0, so NewProject has to overwrite it
    // there. Without this step the slot never held the longer program and the test would pass
    // trivially.
    store->StoreCurrentRing();
    store->NewProject();
    const auto program = ProgramBytes(store->slot(0).programs, 0);
    for (int k = 2; k < kMaxPhases; ++k) {
        const auto record = PhaseRecord(program, k);
        EXPECT_EQ(ReadU16(record, phase::kBasicTime), 0) << k;
        EXPECT_EQ(ReadU16(record, phase::kMinTime), 3) << k;
    }
}

TEST(ProjectFileBytes, StampsLengthMarkerAndBothCrcsOnlyInTheCopy)
{
    auto store = NewStore();
    // Storing first makes slot 0 match the current image, so the file bytes come from the default
    // project.
    store->StoreCurrentRing();
    const auto bytes = store->ProjectFileBytes();
    // With a ring count of 1, the file is exactly one ring image.
    ASSERT_EQ(bytes.size(), kRingImageSize);
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(bytes[1], 0x2A);
    EXPECT_EQ(bytes[project::kLayoutMarker], 0xBA);
    EXPECT_EQ(bytes[project::kLayoutMarker + 1], 0xAB);
    const ConstBytes all(bytes);
    // Each CRC covers the bytes of its block up to its own field. The programs block starts at
    // kProjectBlockSize within the ring.
    EXPECT_EQ(ReadU32(all, project::kCrc), Crc32(all.first(project::kCrc)));
    const auto programsBlock = all.subspan(kProjectBlockSize);
    EXPECT_EQ(ReadU32(programsBlock, programs::kCrc), Crc32(programsBlock.first(programs::kCrc)));
    EXPECT_EQ(ReadU32(programsBlock, programs::kBlockLength), 0u) << "not stamped for a file";
    EXPECT_EQ(ReadU16(store->slot(0).project, project::kLayoutMarker), 0)
        << "the slot is not stamped";
}

TEST(BlankSpareDirections, BlanksRecordsFromTheCountOnInTheCurrentRingOnly)
{
    // With a direction count of 1, blanking starts at record index 1. The blanked record loses its
    // outputs (red group 0) but gets default colours (yellow colour 1), so blanking is not zero
    // filling.
    auto store = NewStore();
    store->current().project[project::kDirectionCount] = 1;
    store->BlankSpareDirections();
    const auto direction2 = DirectionRecord(store->current().project, 1);
    EXPECT_EQ(direction2[direction::kRed1], 0);
    EXPECT_EQ(direction2[direction::kYellow1 + direction::kColour], 1);
    EXPECT_EQ(DirectionRecord(store->current().project, 0)[direction::kRed1], 1);

    // A count beyond the table blanks nothing and touches nothing outside it.
    store->current().project[project::kDirectionCount] = 200;
    // A count of 200 lies past the direction table. Comparing the whole current image with a copy
    // shows that no byte changed.
    const auto before = store->current();
    store->BlankSpareDirections();
    EXPECT_EQ(store->current(), before);
}

TEST(ReadProjectFileBytes, ReadsCompleteRecordsOnly)
{
    struct Case {
        const char* name;
        int records;
        std::size_t extra;
        int expected;
    };
    // "five" holds more images than there are slots, so only 4 are read. "short" has no complete
    // image, so it reads as 0 and the store keeps its state.
    for (const auto& c : {Case{"short", 0, 117415, 0}, Case{"one and a bit", 1, 100, 1},
                          Case{"two", 2, 0, 2}, Case{"five", 5, 0, 4}}) {
        SCOPED_TRACE(c.name);
        auto store = NewStore();
        // Selecting ring 2 and setting the count to 3 gives the store a state different from
        // NewProject's. A failed read can then be seen to leave it alone.
        store->SelectRing(2, true);
        store->setRingCount(3);
        // Slot 3 is kept aside to check that slots past the number of rings read keep their old
        // contents.
        const auto slot3Before = store->slot(3);
        const auto file = FileOfRings(c.records, c.extra);
        EXPECT_EQ(store->ReadProjectFileBytes(file), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(store->ringCount(), 3);
            EXPECT_EQ(store->currentRing(), 2);
            continue;
        }
        EXPECT_EQ(store->ringCount(), c.expected);
        EXPECT_EQ(store->currentRing(), 0);
        EXPECT_EQ(store->current().project[project::kByte684], 0x40);
        EXPECT_EQ(store->slot(c.expected - 1).project[project::kByte684], 0x40 + c.expected - 1);
        if (c.expected < 4) {
            EXPECT_EQ(store->slot(3).project[project::kByte684],
                      slot3Before.project[project::kByte684]);
        }
    }
}

TEST(NormaliseStoredRings, SetsFixedColoursAndClearsRingFieldsWithoutMarker)
{
    // The layout marker decides whether the four ring-count bytes (set to 7, 8, 9, 10) survive the
    // read. The fixed colours are set either way.
    for (const bool withMarker : {true, false}) {
        SCOPED_TRACE(withMarker);
        auto file = FileOfRings(1);
        if (withMarker)
            WriteU16(file, project::kLayoutMarker, project::kLayoutMarkerValue);
        for (std::size_t i = 0; i < 4; ++i)
            file[project::kRingCount + i] = static_cast<std::uint8_t>(7 + i);
        auto store = NewStore();
        ASSERT_EQ(store->ReadProjectFileBytes(file), 1);
        const auto& block = store->current().project;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(block[project::kRingCount + i], withMarker ? 7 + i : 0u);
        // The file is all zero, so the second-set colours of 2 come from normalising, while the
        // red-1 colour keeps the file's 0.
        const auto record = DirectionRecord(block, 17);
        EXPECT_EQ(record[direction::kRed2 + direction::kColour], 2);
        EXPECT_EQ(record[direction::kYellow2 + direction::kColour], 2);
        EXPECT_EQ(record[direction::kGreen2 + direction::kColour], 2);
        EXPECT_EQ(record[direction::kRed1 + direction::kColour], 0);
        EXPECT_EQ(TramLowerSignalRecord(block, 2)[tramlow::kOutput2Colour], 2);
    }
}

TEST(SelectRing, StoresFirstOnlyWhenAsked)
{
    // Slot 0 holds 2 at kByte684 by default. Writing 99 only to the current image lets the test
    // see whether SelectRing stored it.
    auto store = NewStore();
    store->current().project[project::kByte684] = 99;
    const auto generation = store->generation();
    store->SelectRing(1, false);
    EXPECT_EQ(store->slot(0).project[project::kByte684], 2) << "not stored";
    store->current().project[project::kByte684] = 55;
    // With true, the edited ring 1 (55) goes back to slot 1 before slot 0 is loaded. The
    // generation counter must then be higher than before.
    store->SelectRing(0, true);
    EXPECT_EQ(store->slot(1).project[project::kByte684], 55);
    EXPECT_EQ(store->current(), store->slot(0));
    EXPECT_GT(store->generation(), generation);
}

TEST(InspectProjectFile, ReportsTheFileAsStored)
{
    auto store = NewStore();
    // With a count of 2, ProjectFileBytes writes two ring images, each with its own stamped CRCs.
    store->setRingCount(2);
    auto file = store->ProjectFileBytes();
    file[kRingImageSize + 5] ^= 1; // damage ring 2's project block
    file[kRingImageSize + kProjectBlockSize] = 40; // ring 2, program 1: 40 phases as stored
    // InspectProjectFile reports the bytes as they are, without repair. So ring 2 shows both CRCs
    // failing and its first program's phase count as 40, while its last program keeps 2.
    const auto rings = InspectProjectFile(file);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_TRUE(rings[0].markerOk && rings[0].projectCrcOk && rings[0].programsCrcOk);
    EXPECT_EQ(rings[0].directions, 2);
    EXPECT_FALSE(rings[1].projectCrcOk);
    EXPECT_FALSE(rings[1].programsCrcOk);
    EXPECT_EQ(rings[1].phaseCounts[0], 40);
    EXPECT_EQ(rings[1].phaseCounts[31], 2);
}
