// lib
#include "plans/PlanEdits.h"
#include "plans/TimeSlots.h"

// Std
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace layout;

namespace {

// Tests the plan-editing functions on a raw ProjectBlock: adding and removing slots, setting
// program and mode, checking and correcting start times across all plans, year-plan ranges,
// week-plan cell texts and the region copies. Starts are seconds since midnight built by Hours, so
// Hours(23, 59, 59) = 86399 is the last second of the day. Each test works on its own block that
// starts all zero.
constexpr std::uint32_t Hours(int h, int m = 0, int s = 0)
{
    return static_cast<std::uint32_t>(h * 3600 + m * 60 + s);
}

class PlanEditsTest : public ::testing::Test {
protected:
    // Writes the slot count byte first, so that SlotsInUse reads exactly these starts, then writes
    // each start in order from slot 0.
    void SetStarts(int d, std::initializer_list<std::uint32_t> starts)
    {
        DayPlanRecord(*block, d)[dayplan::kSlotCount] = static_cast<std::uint8_t>(starts.size());
        int k = 0;
        for (const auto start : starts)
            SetSlotStart(*block, d, k++, start);
    }

    std::vector<std::uint32_t> Starts(int d) const
    {
        std::vector<std::uint32_t> starts;
        for (const auto& slot : SlotsInUse(*block, d))
            starts.push_back(slot.start);
        return starts;
    }

    // Value-initialized by make_unique, so every byte starts at zero.
    std::unique_ptr<ProjectBlock> block = std::make_unique<ProjectBlock>();
};

} // namespace

TEST_F(PlanEditsTest, PlusAddsAnHourLaterButNeverBeyondTheDay)
{
    struct Case {
        std::uint32_t last;
        AddSlotResult result;
        std::uint32_t added;
    };
    // Each case puts the given start last, after 0. A last start earlier than 22:59:59 gains one
    // hour, 22:59:59 up to 23:59:58 gives 23:59:59, and 23:59:59 or later adds nothing.
    const Case cases[] = {
        {Hours(8), AddSlotResult::Added, Hours(9)},
        {Hours(22, 59, 59), AddSlotResult::Added, Hours(23, 59, 59)},
        {Hours(23), AddSlotResult::Added, Hours(23, 59, 59)},
        {Hours(23, 30), AddSlotResult::Added, Hours(23, 59, 59)},
        {Hours(23, 59, 58), AddSlotResult::Added, Hours(23, 59, 59)},
        {Hours(23, 59, 59), AddSlotResult::DayOver, 0},
        {Hours(25), AddSlotResult::DayOver, 0},
    };
    for (const auto& c : cases) {
        SetStarts(3, {0, c.last});
        EXPECT_EQ(AddSlot(*block, 3), c.result) << c.last;
        if (c.result == AddSlotResult::Added)
            EXPECT_EQ(Starts(3), (std::vector<std::uint32_t>{0, c.last, c.added})) << c.last;
        else
            EXPECT_EQ(Starts(3).size(), 2u) << c.last;
    }
}

TEST_F(PlanEditsTest, PlusAndMinusKeepTheCountWithinOneToThirtyTwo)
{
    EXPECT_FALSE(RemoveLastSlot(*block, 0)) << "a stored 0 reads as one slot";
    // A stored 0 reads as one slot, so adding one gives two.
    EXPECT_EQ(AddSlot(*block, 0), AddSlotResult::Added);
    EXPECT_EQ(DayPlanRecord(*block, 0)[dayplan::kSlotCount], 2);

    DayPlanRecord(*block, 1)[dayplan::kSlotCount] = 32;
    EXPECT_EQ(AddSlot(*block, 1), AddSlotResult::PlanFull);
    // 200 counts as 32, so adding is refused and removing leaves 31.
    DayPlanRecord(*block, 1)[dayplan::kSlotCount] = 200;
    EXPECT_EQ(AddSlot(*block, 1), AddSlotResult::PlanFull);
    EXPECT_TRUE(RemoveLastSlot(*block, 1));
    EXPECT_EQ(DayPlanRecord(*block, 1)[dayplan::kSlotCount], 31) << "200 reads as 32";
}

TEST_F(PlanEditsTest, MinusThenPlusBringsBackTheSlotsProgramAndModeAnHourAfterTheSlotBefore)
{
    // Slot 1 is removed (08:00, program 12, mode 2) and then added again. It keeps its program and
    // mode but starts at 06:00 + 1 h = 07:00.
    SetStarts(5, {Hours(6), Hours(8)});
    SetSlotProgram(*block, 5, 1, 12);
    SetSlotMode(*block, 5, 1, 2);
    ASSERT_TRUE(RemoveLastSlot(*block, 5));
    ASSERT_EQ(AddSlot(*block, 5), AddSlotResult::Added);
    const auto slots = SlotsInUse(*block, 5);
    ASSERT_EQ(slots.size(), 2u);
    // The fields compared are slot index 1, program 12, mode 2 and the start.
    EXPECT_EQ(slots[1], (TimeSlot{1, 12, 2, Hours(7)}));
}

TEST_F(PlanEditsTest, ProgramResetsTheModeAndModeKeepsTheProgram)
{
    // Mode 1 is set first and is cleared by the program write.
    SetSlotMode(*block, 0, 0, 1);
    SetSlotProgram(*block, 0, 0, 9);
    EXPECT_EQ(SlotsInUse(*block, 0)[0], (TimeSlot{0, 9, 0, 0}));
    SetSlotMode(*block, 0, 0, 3);
    EXPECT_EQ(SlotsInUse(*block, 0)[0], (TimeSlot{0, 9, 3, 0}));
}

TEST_F(PlanEditsTest, TheCheckSeesEveryPlanAndTheCorrectionMakesOneSecondSteps)
{
    SetStarts(0, {Hours(6), Hours(7)});
    // In plan 9 the second 10:00 does not rise, so the first fault is plan 9, slot 1, even though
    // later slots fail as well.
    SetStarts(9, {Hours(10), Hours(10), Hours(9), Hours(12), Hours(11)});
    EXPECT_EQ(FirstSlotTimeFault(*block), (SlotTimeFault{9, 1}));

    // Each start that is not above its predecessor becomes the predecessor + 1 s: 10:00:01, then
    // 09:00 becomes 10:00:02, and 11:00 after 12:00 becomes 12:00:01. An empty result means no
    // plan failed.
    EXPECT_TRUE(CorrectSlotTimes(*block).empty());
    EXPECT_EQ(Starts(9), (std::vector<std::uint32_t>{Hours(10), Hours(10, 0, 1), Hours(10, 0, 2),
                                                     Hours(12), Hours(12, 0, 1)}));
    // Plan 0 already rises, so the correction leaves it alone.
    EXPECT_EQ(Starts(0), (std::vector<std::uint32_t>{Hours(6), Hours(7)}));
    EXPECT_FALSE(FirstSlotTimeFault(*block));
}

TEST_F(PlanEditsTest, ACorrectionThatWouldLeaveTheDayStopsAndNamesTheSlot)
{
    // In plan 2, slot 1 goes to 23:59:59 and slot 2 would need 24:00:00, so it stays. In plan 4,
    // 25:00 + 1 s is past the day, so slot 1 stays. Plan 6 is still corrected, so one failing plan
    // does not stop the others.
    SetStarts(2, {Hours(23, 59, 58), Hours(1), Hours(2)});
    SetStarts(4, {Hours(25), Hours(3)});
    SetStarts(6, {Hours(1), Hours(1)});
    EXPECT_EQ(CorrectSlotTimes(*block), (std::vector<SlotTimeFault>{{2, 2}, {4, 1}}));
    EXPECT_EQ(Starts(2),
              (std::vector<std::uint32_t>{Hours(23, 59, 58), Hours(23, 59, 59), Hours(2)}));
    EXPECT_EQ(Starts(4), (std::vector<std::uint32_t>{Hours(25), Hours(3)}));
    EXPECT_EQ(Starts(6), (std::vector<std::uint32_t>{Hours(1), Hours(1, 0, 1)}));
    // After the partial correction, the fault that remains in plan 2 is the first one reported.
    EXPECT_EQ(FirstSlotTimeFault(*block), (SlotTimeFault{2, 2}));
}

TEST_F(PlanEditsTest, AStartBeyondTheDayFromAFilePassesTheCheckWhenItRises)
{
    SetStarts(7, {Hours(23), Hours(25)});
    // Only rising is checked, so 25:00 after 23:00 passes even though it lies beyond the day.
    EXPECT_FALSE(FirstSlotTimeFault(*block));
}

TEST(YearPlanEdits, RangesInEitherOrderAndCellTexts)
{
    auto block = std::make_unique<ProjectBlock>();
    // Weeks are one-based and the range is given high end first, yet weeks 3 to 10 all get plan 4.
    SetYearPlanRange(*block, 10, 3, 4);
    for (int week = 1; week <= kYearWeeks; ++week)
        EXPECT_EQ(YearPlanWeek(*block, week), week >= 3 && week <= 10 ? 4 : 0) << week;
    SetYearPlanRange(*block, 54, 54, 15);
    // Week 54 is stored at offset 53.
    EXPECT_EQ((*block)[project::kYearPlan + 53], 15);
    EXPECT_EQ((*block)[project::kYearPlan + 54], 0) << "the byte after the region";

    // Cell texts 1 to 16 give stored plans 0 to 15; any other text, including one with a trailing
    // letter, gives nothing.
    const std::pair<const char*, std::optional<std::uint8_t>> texts[] = {{"1", 0},
                                                                         {"7", 6},
                                                                         {"16", 15},
                                                                         {"17", std::nullopt},
                                                                         {"0", std::nullopt},
                                                                         {"неделя", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {"-3", std::nullopt},
                                                                         {"7a", std::nullopt}};
    for (const auto& [text, plan] : texts)
        EXPECT_EQ(WeekPlanOfCellText(text), plan) << text;
}

TEST(WeekPlanCellRefusal, NamesTheWeekOfANumberThatIsNoWeekPlan)
{
    // A number outside 1 to 16 gets a refusal that names the week, while text that is not a number
    // gets none.
    const std::tuple<int, const char*, std::optional<std::string>> cells[] = {
        {1, "1", std::nullopt},
        {54, "16", std::nullopt},
        {7, "99", "«Нед. план, неделя 7»: допустимо от 1 до 16"},
        {54, "17", "«Нед. план, неделя 54»: допустимо от 1 до 16"},
        {2, "0", "«Нед. план, неделя 2»: допустимо от 1 до 16"},
        {3, "-3", "«Нед. план, неделя 3»: допустимо от 1 до 16"},
        {4, "неделя", std::nullopt}, // no number: the stored plan is shown again
        {5, "", std::nullopt},
    };
    for (const auto& [week, text, refusal] : cells)
        EXPECT_EQ(WeekPlanCellRefusal(week, text), refusal) << week << ' ' << text;
}

TEST(PlanRegions, EachCopyTakesItsRegionAndNothingAround)
{
    struct Case {
        void (*copy)(const ProjectBlock&, ProjectBlock&);
        std::size_t offset;
        std::size_t size;
    };
    const Case cases[] = {
        {CopyDayPlansRegion, project::kDayPlans, project::kDayPlansSize},
        {CopyWeekPlansRegion, project::kWeekPlans, project::kWeekPlansSize},
        {CopyYearPlanRegion, project::kYearPlan, project::kYearPlanSize},
    };
    auto from = std::make_unique<ProjectBlock>();
    // With 0xA5 in every source byte and an all-zero target, the result shows exactly which bytes
    // each copy moves.
    from->fill(0xA5);
    for (const auto& c : cases) {
        auto to = std::make_unique<ProjectBlock>();
        c.copy(*from, *to);
        for (std::size_t i = 0; i < to->size(); ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.size;
            ASSERT_EQ((*to)[i], inside ? 0xA5 : 0) << c.offset << " byte " << i;
        }
    }
}
