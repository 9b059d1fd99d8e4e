// lib
#include "plans/Schedule.h"
#include "tests/support/TestProjects.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono;
using namespace layout;

namespace {

// A project block with plans written slot by slot.
class ScheduleTest : public ::testing::Test {
protected:
    // Writes the slots into day plan d of this test's block, where d is the zero-based index that
    // week plan bytes name.
    void SetSlots(int d, std::initializer_list<TimeSlot> slots)
    {
        WriteDayPlanSlots(*block, d, slots);
    }

    // The fields are, in order, slot index, program, mode and start second. Program and mode are
    // narrowed to one byte, so values above 255 wrap.
    static TimeSlot Slot(int index, int program, int mode, std::uint32_t start)
    {
        return {index, static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(mode), start};
    }

    // Each test gets its own block. The tests rely on its plan bytes starting at zero, so every
    // week runs week plan index 0 and every day runs day plan index 0 until a byte is set.
    std::unique_ptr<ProjectBlock> block = std::make_unique<ProjectBlock>();
};

// Returns seconds since midnight, e.g. Hours(22, 30) = 22·3600 + 30·60 = 81000. Hours past 23 give
// values beyond one day, which the tests use as foreign data.
constexpr std::uint32_t Hours(int h, int m = 0, int s = 0)
{
    return static_cast<std::uint32_t>(h * 3600 + m * 60 + s);
}

// Adds the seconds to local midnight, so a count of a day or more lands on a later date.
local_seconds At(year_month_day date, std::uint32_t second)
{
    return local_days{date} + seconds{second};
}

} // namespace

// Weeks start on Sunday, and week 1 runs from 1 January to the Saturday before the first Sunday,
// however short that is.
TEST(WeekPositionOf, FirstOfJanuaryIsWeekOneWhateverItsWeekdayAndTheNextSundayStartsWeekTwo)
{
    struct Case {
        int year;
        int newYearWeekday;
        unsigned secondWeekStarts; // January day of the first Sunday after 1 January
        int lastWeek; // week of 31 December
    };
    // The cases agree with week = (day of year − 1 + weekday of 1 January) / 7 + 1. For 14
    // December 2026 that gives (347 + 4) / 7 + 1 = 51. A leap year starting on Saturday, such as
    // 2028 or 2000, reaches (365 + 6) / 7 + 1 = 54, while 2022, also starting on Saturday but 365
    // days long, stops at 53.
    const Case cases[] = {
        {2023, 0, 8, 53}, {2024, 1, 7, 53}, {2019, 2, 6, 53}, {2025, 3, 5, 53}, {2026, 4, 4, 53},
        {2021, 5, 3, 53}, {2022, 6, 2, 53}, {2028, 6, 2, 54}, {2000, 6, 2, 54}, {2032, 4, 4, 53},
    };
    for (const auto& c : cases) {
        const year y{c.year};
        EXPECT_EQ(WeekPositionOf(y / January / 1), (WeekPosition{1, c.newYearWeekday})) << c.year;
        // The day before the second week starts, e.g. 7 January 2023, still lies in week 1.
        const auto lastOfWeekOne = day{c.secondWeekStarts - 1};
        EXPECT_EQ(WeekPositionOf(y / January / lastOfWeekOne).week, 1) << c.year;
        EXPECT_EQ(WeekPositionOf(y / January / day{c.secondWeekStarts}), (WeekPosition{2, 0}))
            << c.year;
        EXPECT_EQ(WeekPositionOf(y / December / 31).week, c.lastWeek) << c.year;
    }
    // 31 December 2028, a Sunday, opens week 54 alone; 30 December is the Saturday of week 53.
    EXPECT_EQ(WeekPositionOf(2028y / December / 31), (WeekPosition{54, 0}));
    EXPECT_EQ(WeekPositionOf(2028y / December / 30), (WeekPosition{53, 6}));
}

TEST_F(ScheduleTest, YearWeekAndDayPlanChainSelectsTheSlotsOfTheDay)
{
    // 14 December 2026 is the Monday of week 51.
    YearPlanWeek(*block, 51) = 4;
    WeekPlanDay(*block, 4, 1) = 9;
    // Day plan 9 gets two slots: program 2 from 06:00 in mode 0, then mode 1 from 22:30.
    SetSlots(9, {Slot(0, 2, 0, Hours(6)), Slot(1, 0, 1, Hours(22, 30))});

    const auto schedule = ScheduleOfDay(*block, 2026y / December / 14);
    // Weekday 1 is Monday. The chain runs from the year byte for week 51, to week plan 4's Monday
    // byte, to day plan 9.
    EXPECT_EQ(schedule.position, (WeekPosition{51, 1}));
    EXPECT_EQ(schedule.weekPlan, 4);
    EXPECT_EQ(schedule.dayPlan, 9);
    EXPECT_EQ(schedule.slotsInUse,
              (std::vector<TimeSlot>{Slot(0, 2, 0, Hours(6)), Slot(1, 0, 1, Hours(22, 30))}));
    // Mode byte 1 reads as yellow flashing.
    EXPECT_EQ(schedule.slotsInUse[1].kind(), SlotMode::YellowFlashing);

    // The Sunday before opens the same week and takes the week plan's byte 0: day plan 1, whose
    // stored slot count 0 reads as one slot at 00:00:00.
    const auto sunday = ScheduleOfDay(*block, 2026y / December / 13);
    EXPECT_EQ(sunday.position, (WeekPosition{51, 0}));
    EXPECT_EQ(sunday.weekPlan, 4);
    EXPECT_EQ(sunday.dayPlan, 0);
    EXPECT_EQ(sunday.slotsInUse, (std::vector<TimeSlot>{Slot(0, 0, 0, 0)}));
}

TEST_F(ScheduleTest, ForeignBytesResolveNothingBeyondThemAndCountsAreClamped)
{
    const auto monday = 2026y / December / 14; // week 51
    // Byte 16 lies past the last week plan, index 15, so neither a week plan nor a day plan
    // resolves and no slot is listed.
    YearPlanWeek(*block, 51) = 16;
    auto schedule = ScheduleOfDay(*block, monday);
    EXPECT_FALSE(schedule.weekPlan);
    EXPECT_FALSE(schedule.dayPlan);
    EXPECT_TRUE(schedule.slotsInUse.empty());

    YearPlanWeek(*block, 51) = 2;
    // A week plan that exists but names day plan 200 stops the chain one step later.
    WeekPlanDay(*block, 2, 1) = 200;
    schedule = ScheduleOfDay(*block, monday);
    EXPECT_EQ(schedule.weekPlan, 2);
    EXPECT_FALSE(schedule.dayPlan);
    EXPECT_TRUE(schedule.slotsInUse.empty());

    WeekPlanDay(*block, 2, 1) = 15;
    // A stored slot count of 40 is read as 32 slots.
    DayPlanRecord(*block, 15)[dayplan::kSlotCount] = 40;
    schedule = ScheduleOfDay(*block, monday);
    EXPECT_EQ(schedule.slotsInUse.size(), 32u);
    EXPECT_EQ(DayPlanRecord(*block, 15)[dayplan::kSlotCount], 40) << "the stored byte is kept";
}

TEST_F(ScheduleTest, BeforeTheFirstSlotThePreviousDaysLastSlotIsInForceFromItsOwnStart)
{
    // Sundays run day plan 2, every other day day plan 1.
    WeekPlanDay(*block, 0, 0) = 1;
    // Index 0 holds the weekday slots at 07:00 and 23:00, and index 1 holds Sunday's slots at
    // 09:00 and 20:00. Each plan ends on a slot that carries past midnight.
    SetSlots(0, {Slot(0, 4, 0, Hours(7)), Slot(1, 0, 2, Hours(23))});
    SetSlots(1, {Slot(0, 7, 0, Hours(9)), Slot(1, 11, 0, Hours(20))});

    const auto sunday = 2026y / December / 13;
    const auto saturday = 2026y / December / 12;
    const auto monday = 2026y / December / 14;
    struct Case {
        local_seconds when;
        int dayPlan;
        int slot;
        local_seconds start;
    };
    // Before 09:00 on Sunday, Saturday's 23:00 slot is in force. Before 07:00 on Monday, Sunday's
    // 20:00 slot is in force. From a slot's own start second, that day's slot takes over.
    const Case cases[] = {
        {At(sunday, 0), 0, 1, At(saturday, Hours(23))},
        {At(sunday, Hours(8, 59, 59)), 0, 1, At(saturday, Hours(23))},
        {At(sunday, Hours(9)), 1, 0, At(sunday, Hours(9))},
        {At(sunday, Hours(23, 59, 59)), 1, 1, At(sunday, Hours(20))},
        {At(monday, Hours(6)), 1, 1, At(sunday, Hours(20))},
        {At(monday, Hours(7)), 0, 0, At(monday, Hours(7))},
    };
    for (const auto& c : cases) {
        const auto inForce = SlotInForceAt(*block, c.when);
        ASSERT_TRUE(inForce) << c.when.time_since_epoch().count();
        EXPECT_EQ(inForce->dayPlan, c.dayPlan) << c.when.time_since_epoch().count();
        EXPECT_EQ(inForce->slot.index, c.slot) << c.when.time_since_epoch().count();
        EXPECT_EQ(inForce->start, c.start) << c.when.time_since_epoch().count();
        // day is the calendar date the slot started on, not the date asked about.
        EXPECT_EQ(inForce->day, floor<days>(c.start));
    }
}

TEST_F(ScheduleTest, NewYearsNightCarriesOverTheLastSlotOfTheOldYearsPlan)
{
    // 31 December 2028 is week 54 of its year; 1 January 2029 is week 1 of the next.
    YearPlanWeek(*block, 54) = 3;
    WeekPlanDay(*block, 3, 0) = 5;
    // Week 54 runs week plan 3, whose Sunday byte picks day plan 5 for 31 December 2028. Its last
    // slot starts at 21:00 with program 30.
    SetSlots(5, {Slot(0, 0, 0, Hours(0)), Slot(1, 30, 0, Hours(21))});
    SetSlots(0, {Slot(0, 1, 0, Hours(5))});

    // 1 January 2029 is a Monday in week 1, under week plan 0 and day plan 0, whose first slot
    // starts at 05:00. At 04:00 the old year's last slot therefore still holds.
    const auto inForce = SlotInForceAt(*block, At(2029y / January / 1, Hours(4)));
    ASSERT_TRUE(inForce);
    EXPECT_EQ(inForce->dayPlan, 5);
    EXPECT_EQ(inForce->slot.program, 30);
    EXPECT_EQ(inForce->start, At(2028y / December / 31, Hours(21)));
}

TEST_F(ScheduleTest, BandsCoverTheDayWithTheCarriedSlotFirst)
{
    // Every day runs day plan 1: its last slot carries over into the next morning.
    SetSlots(0, {Slot(0, 2, 0, Hours(6)), Slot(1, 0, 3, Hours(12)), Slot(2, 5, 0, Hours(18))});
    // 4 March 2026 runs day plan index 0. Its first slot starts at 06:00, so the time before it
    // comes from the previous day's 18:00 slot.
    const auto bands = ScheduleOfDay(*block, 2026y / March / 4).bands;
    // Only the carried band is marked as from the previous day. It ends where the first slot
    // starts, the rest follow in start order, and the last ends at kSecondsPerDay, so the bands
    // cover the day without gaps.
    const std::vector<ScheduleBand> expected = {
        {0, Hours(6), Slot(2, 5, 0, Hours(18)), 0, true},
        {Hours(6), Hours(12), Slot(0, 2, 0, Hours(6)), 0, false},
        {Hours(12), Hours(18), Slot(1, 0, 3, Hours(12)), 0, false},
        {Hours(18), kSecondsPerDay, Slot(2, 5, 0, Hours(18)), 0, false},
    };
    EXPECT_EQ(bands, expected);
}

TEST_F(ScheduleTest, SlotsThatNeverStartOrLastNoTimeGetNoBand)
{
    // Foreign data: equal starts, a falling start, and a start after the end of the day.
    SetSlots(0, {Slot(0, 1, 0, 0), Slot(1, 2, 0, 0), Slot(2, 3, 0, Hours(10)),
                 Slot(3, 4, 0, Hours(8)), Slot(4, 5, 0, Hours(25))});
    const auto schedule = ScheduleOfDay(*block, 2026y / March / 4);
    EXPECT_EQ(schedule.slotsInUse.size(), 5u) << "every slot in use is listed";
    // Bands follow start times, not slot order. Slot 1 wins the tie at 00:00 over slot 0, slot 3
    // at 08:00 comes before slot 2 at 10:00, and slot 4 at 25:00 starts after the day ends.
    const std::vector<ScheduleBand> expected = {
        {0, Hours(8), Slot(1, 2, 0, 0), 0, false},
        {Hours(8), Hours(10), Slot(3, 4, 0, Hours(8)), 0, false},
        {Hours(10), kSecondsPerDay, Slot(2, 3, 0, Hours(10)), 0, false},
    };
    // Just after midnight on 5 March, the same day plan's slot 1 already starts at 00:00, so
    // nothing carries over and the 25:00 slot is never chosen.
    EXPECT_EQ(schedule.bands, expected);
    // The slot at 25:00:00 is not what runs after midnight either.
    EXPECT_EQ(SlotInForceAt(*block, At(2026y / March / 5, 0))->slot.index, 1);
}

TEST_F(ScheduleTest, PlansThatNameNothingForAWeekLeaveNoSlotInForce)
{
    // Byte 99 names no week plan in any week.
    for (int week = 1; week <= kYearWeeks; ++week)
        YearPlanWeek(*block, week) = 99;
    EXPECT_FALSE(SlotInForceAt(*block, At(2026y / March / 4, Hours(12))));
    EXPECT_TRUE(ScheduleOfDay(*block, 2026y / March / 4).bands.empty());

    // One day that names a plan carries over into the days after it.
    YearPlanWeek(*block, 10) = 0; // 1..7 March 2026
    // Week 10 covers 1–7 March and 8–10 March name nothing, so the slot in force at noon on 10
    // March is the last one of 7 March.
    const auto inForce = SlotInForceAt(*block, At(2026y / March / 10, Hours(12)));
    ASSERT_TRUE(inForce);
    EXPECT_EQ(inForce->day, local_days{2026y / March / 7});
    // The only band on 10 March is that carried slot, covering the whole day from 0 to
    // kSecondsPerDay.
    const auto bands = ScheduleOfDay(*block, 2026y / March / 10).bands;
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_TRUE(bands[0].fromPreviousDay);
    EXPECT_EQ(bands[0].to, kSecondsPerDay);
}

TEST(TimeSlotTexts, TimesShowAsTheyAreAndModesByTheirNames)
{
    EXPECT_EQ(TimeOfDayText(0), "00:00:00");
    EXPECT_EQ(TimeOfDayText(Hours(9, 5, 7)), "09:05:07");
    EXPECT_EQ(TimeOfDayText(kSecondsPerDay - 1), "23:59:59");
    // Times past one day are shown as they are, not wrapped.
    EXPECT_EQ(TimeOfDayText(Hours(25)), "25:00:00");

    // Modes 1–3 print their names, while 0, 4 and 255 fall back to the program, shown one-based: 7
    // becomes "8".
    const std::pair<int, const char*> modes[] = {{0, "8"},  {1, "ЖМ"}, {2, "ОС"},
                                                 {3, "КК"}, {4, "8"},  {255, "8"}};
    for (const auto& [mode, text] : modes)
        EXPECT_EQ(SlotText({0, 7, static_cast<std::uint8_t>(mode), 0}), text) << mode;
}
