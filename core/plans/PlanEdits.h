#pragma once

// The edits of the day plans, week plans and year plan windows on a project block. None of them
// stores a start time of 86400 s or more; a start of that kind from a file or the controller is
// kept as it is until its slot is edited.

// lib
#include "model/Structures.h"

// Std
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Day plans ----------------------------------------------------------------------------
inline constexpr std::uint32_t kLastSecondOfDay = layout::kSecondsPerDay - 1;

// What "+" did to a day plan.
enum class AddSlotResult {
    Added,
    PlanFull, // 32 slots already
    DayOver, // the last slot starts at 23:59:59 or later: no later start is left in the day
};

// Adds slot number `count`, one hour after the slot before it but not after 23:59:59. Its program
// and mode bytes are what that position last held.
AddSlotResult AddSlot(ProjectBlock& block, int d);

// Drops the last slot unless it is the only one; its bytes stay for a later "+".
bool RemoveLastSlot(ProjectBlock& block, int d);

void SetSlotProgram(ProjectBlock& block, int d, int k, int program); // also sets the mode to 0
void SetSlotMode(ProjectBlock& block, int d, int k, std::uint8_t mode); // keeps the program byte
void SetSlotStart(ProjectBlock& block, int d, int k, std::uint32_t seconds);

// A slot (0-based) of a day plan (0-based) whose start is not later than the slot before it.
struct SlotTimeFault {
    int dayPlan = 0;
    int slot = 0;
    bool operator==(const SlotTimeFault&) const = default;
};

// The first slot, over all 16 plans, that does not start after the slot before it.
[[nodiscard]] std::optional<SlotTimeFault> FirstSlotTimeFault(const ProjectBlock& block);

// Moves every such start to one second after the slot before it, plan by plan, slot by slot. A
// start that would have to lie beyond 23:59:59 is left as it is, with the rest of its plan;
// the first slot of each such plan is returned.
std::vector<SlotTimeFault> CorrectSlotTimes(ProjectBlock& block);

// --- Week plans and year plan ----------------------------------------------------------------

// Week plan `plan` (0..15) for weeks `from` to `to` (1..54, in either order), both included.
void SetYearPlanRange(ProjectBlock& block, int from, int to, std::uint8_t plan);

// The stored week plan index of a year plan cell's text: a decimal 1..16, else nothing.
[[nodiscard]] std::optional<std::uint8_t> WeekPlanOfCellText(std::string_view text);

// Why the cell of week `week` (1..54) cannot take its text: a whole number outside 1..16, named
// with its week. Empty otherwise (a text that is no whole number keeps the stored plan).
[[nodiscard]] std::optional<std::string> WeekPlanCellRefusal(int week, std::string_view text);

// --- Saving --------------------------------------------------------------------------------
// Each copies one window's region from its working copy and nothing else.
void CopyDayPlansRegion(const ProjectBlock& from, ProjectBlock& to);
void CopyWeekPlansRegion(const ProjectBlock& from, ProjectBlock& to);
void CopyYearPlanRegion(const ProjectBlock& from, ProjectBlock& to);
