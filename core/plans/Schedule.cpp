/*
 * Works out what a ring runs on a date. WeekPositionOf places the date in a week and weekday,
 * DayPlanOf follows the year plan to a week plan and then a day plan, and StartingSlots orders
 * that plan's slots by start. ScheduleOfDay then cuts the day into bands at those starts. The
 * stretch before the first start is filled through SlotInForceAt, which walks back a day at a time
 * for a slot already started.
 */
#include "plans/Schedule.h"

// Std
#include <algorithm>

using namespace std::chrono;

namespace {

// How far back the carry-over of the previous day's last slot looks before it gives up.
constexpr int kLookBackDays = 7;

struct DayPlanChoice {
    std::optional<int> weekPlan;
    std::optional<int> dayPlan;
};

DayPlanChoice DayPlanOf(const ProjectBlock& block, WeekPosition position)
{
    DayPlanChoice choice;
    const int weekPlan = YearPlanWeek(block, position.week);
    // A week plan index at or beyond the plan count leaves both plans unset. A valid week plan
    // whose day byte is out of range sets only weekPlan.
    if (weekPlan >= layout::project::kWeekPlanCount)
        return choice;
    choice.weekPlan = weekPlan;
    const int dayPlan = WeekPlanDay(block, weekPlan, position.weekday);
    if (dayPlan < layout::project::kDayPlanCount)
        choice.dayPlan = dayPlan;
    return choice;
}

// The slot that has started last by `second` (0..86399) of a day, if any.
std::optional<TimeSlot> LatestStarted(const std::vector<TimeSlot>& starting, std::uint32_t second)
{
    // `starting` must be sorted by start. Example: with starts 0, 21600 and 43200 and second
    // 30000, upper_bound lands on 43200, so the slot at 21600 is returned. Second 0 with a first
    // start of 3600 gives nothing.
    const auto after = std::ranges::upper_bound(starting, second, {}, &TimeSlot::start);
    if (after == starting.begin())
        return std::nullopt;
    return *std::prev(after);
}

} // namespace

std::vector<TimeSlot> StartingSlots(std::vector<TimeSlot> slots)
{
    std::erase_if(slots, [](const TimeSlot& s) { return s.start >= layout::kSecondsPerDay; });
    // stable_sort keeps slot order among equal starts, so the loop below overwrites each start's
    // earlier slot with the later one.
    std::ranges::stable_sort(slots, {}, &TimeSlot::start);
    std::vector<TimeSlot> starting;
    for (const auto& slot : slots) {
        if (!starting.empty() && starting.back().start == slot.start)
            starting.back() = slot;
        else
            starting.push_back(slot);
    }
    return starting;
}

WeekPosition WeekPositionOf(year_month_day date)
{
    const local_days day{date};
    const local_days newYear{date.year() / January / 1};
    // Example: with 1 January a Wednesday (encoding 3), Saturday 4 January (day 3) gives (3+3)/7+1
    // = 1, and Sunday 5 January (day 4) gives (4+3)/7+1 = 2.
    const int dayOfYear = static_cast<int>((day - newYear).count());
    const int newYearWeekday = static_cast<int>(weekday{newYear}.c_encoding());
    return {(dayOfYear + newYearWeekday) / layout::kDaysPerWeek + 1,
            static_cast<int>(weekday{day}.c_encoding())};
}

DaySchedule ScheduleOfDay(const ProjectBlock& block, year_month_day date)
{
    DaySchedule schedule;
    schedule.position = WeekPositionOf(date);
    const auto choice = DayPlanOf(block, schedule.position);
    schedule.weekPlan = choice.weekPlan;
    schedule.dayPlan = choice.dayPlan;
    if (choice.dayPlan)
        schedule.slotsInUse = SlotsInUse(block, *choice.dayPlan);

    const auto starting = StartingSlots(schedule.slotsInUse);
    if (starting.empty() || starting.front().start > 0) {
        // The carry-over is asked for at midnight of the date. None of today's slots starts at 0
        // here, so the answer comes from an earlier day.
        if (const auto carried = SlotInForceAt(block, local_days{date}); carried)
            schedule.bands.push_back(
                {0, starting.empty() ? layout::kSecondsPerDay : starting.front().start,
                 carried->slot, carried->dayPlan, true});
    }
    for (std::size_t i = 0; i < starting.size(); ++i) {
        const auto to = i + 1 < starting.size() ? starting[i + 1].start : layout::kSecondsPerDay;
        // choice.dayPlan is set whenever this runs, since `starting` is only non-empty when a day
        // plan gave slots.
        schedule.bands.push_back({starting[i].start, to, starting[i], *choice.dayPlan, false});
    }
    return schedule;
}

std::optional<SlotInForce> SlotInForceAt(const ProjectBlock& block, local_seconds when)
{
    const auto today = floor<days>(when);
    auto second = static_cast<std::uint32_t>((when - today).count());
    // `back` runs over 0..kLookBackDays inclusive, so today and the seven days before are tried.
    for (int back = 0; back <= kLookBackDays; ++back) {
        const auto day = today - days{back};
        const auto choice = DayPlanOf(block, WeekPositionOf(year_month_day{day}));
        if (choice.dayPlan) {
            const auto starting = StartingSlots(SlotsInUse(block, *choice.dayPlan));
            if (const auto slot = LatestStarted(starting, second))
                return SlotInForce{*slot, *choice.dayPlan, day, day + seconds{slot->start}};
        }
        // Example: at 02:00 with no slot started yet today, yesterday is searched at 86399, which
        // gives its last starting slot.
        second = layout::kSecondsPerDay - 1; // the days before count from their end
    }
    return std::nullopt;
}
