#pragma once

// What a ring runs by date and time: the year plan names a week plan for the week, the week plan
// a day plan for the weekday, and the day plan's slots say what runs from when.
//
// Week numbering: weeks begin on Sunday, the first day of a week plan; week 1 is the week that
// holds 1 January, so 1 January is always in week 1 and a year spans 53 or 54 weeks (a leap year
// that begins on a Saturday ends in week 54). Weekdays count 0 for Sunday to 6 for Saturday.
//
// A time of day before the first slot's start belongs to the slot that was in force at the end
// of the previous day, normally that day's last slot. A slot whose start lies at 86400 s or
// later never starts within its day.

// lib
#include "model/Structures.h"
#include "plans/TimeSlots.h"

// Std
#include <chrono>
#include <optional>
#include <vector>

// Where a date lies in the year plan and in a week plan.
struct WeekPosition {
    int week = 1; // 1..54
    int weekday = 0; // 0 = Sunday .. 6 = Saturday
    bool operator==(const WeekPosition&) const = default;
};

// The week and weekday of a valid date.
[[nodiscard]] WeekPosition WeekPositionOf(std::chrono::year_month_day date);

// A stretch of one day during which one slot is in force.
struct ScheduleBand {
    std::uint32_t from = 0; // seconds after midnight
    std::uint32_t to = 0; // exclusive; 86400 for a band that lasts to the end of the day
    TimeSlot slot;
    int dayPlan = 0; // the day plan holding the slot, 0..15
    bool fromPreviousDay = false; // the slot carried over from the day before
    bool operator==(const ScheduleBand&) const = default;
};

// The chain of one date and what it gives.
struct DaySchedule {
    WeekPosition position;
    std::optional<int> weekPlan; // 0..15; empty when the year plan's byte names no week plan
    std::optional<int> dayPlan; // 0..15; empty when the week plan is missing or names no plan
    std::vector<TimeSlot> slotsInUse; // the day plan's slots in use, in slot order
    // The day from 00:00:00 to 24:00:00 in bands, in time order. Stretches where no slot can
    // be named (plans that name nothing for a week) have no band.
    std::vector<ScheduleBand> bands;
};

[[nodiscard]] DaySchedule ScheduleOfDay(const ProjectBlock& block,
                                        std::chrono::year_month_day date);

// The slots that start within the day, in time order; of slots with the same start only the
// last in slot order remains, since the ones before it would last no time at all.
[[nodiscard]] std::vector<TimeSlot> StartingSlots(std::vector<TimeSlot> slots);

// The slot in force at a moment of the controller's wall clock, and when it started.
struct SlotInForce {
    TimeSlot slot;
    int dayPlan = 0; // 0..15
    std::chrono::local_days day; // the day whose plan holds the slot
    std::chrono::local_seconds start; // that day's midnight plus the slot's start time
    bool operator==(const SlotInForce&) const = default;
};

// Empty when nothing of the week before `when` names a slot that has started (every plan of
// those days names no day plan or starts its slots at 86400 s or later).
[[nodiscard]] std::optional<SlotInForce> SlotInForceAt(const ProjectBlock& block,
                                                       std::chrono::local_seconds when);
