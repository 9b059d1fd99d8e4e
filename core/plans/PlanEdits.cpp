/*
 * Edits day plan slots and the year plan's week cells, and copies plan regions between project
 * blocks. AddSlot and RemoveLastSlot change only the count byte and the new slot's start, and
 * leave the bytes of dropped slots in place. FirstSlotTimeFault and CorrectSlotTimes check and
 * repair the rule that each used slot starts strictly after the one before it. A year plan cell's
 * text is checked by WeekPlanCellRefusal and converted to a stored index by WeekPlanOfCellText.
 */
#include "plans/PlanEdits.h"

// lib
#include "params/WholeNumber.h"
#include "plans/TimeSlots.h"

// Std
#include <algorithm>
#include <charconv>

using namespace layout;

namespace {

constexpr std::uint32_t kHour = 3600;

std::uint8_t& SlotCountByte(ProjectBlock& block, int d)
{
    return DayPlanRecord(block, d)[dayplan::kSlotCount];
}

Bytes SlotBytes(ProjectBlock& block, int d, int k)
{
    return DayPlanRecord(block, d).subspan(SlotOffset(k), dayplan::kSlotSize);
}

std::uint32_t StartOf(const ProjectBlock& block, int d, int k)
{
    return ReadTimeSlot(DayPlanRecord(block, d), k).start;
}

} // namespace

AddSlotResult AddSlot(ProjectBlock& block, int d)
{
    const int count = UsableSlotCount(SlotCountByte(block, d));
    if (count >= kMaxSlots)
        return AddSlotResult::PlanFull;
    // The previous start is read before the count grows. For example, a last start of 84600
    // (23:30:00) gives 84600 + 3600 = 88200, which is clamped to 86399.
    const std::uint32_t previous = StartOf(block, d, count - 1);
    // A last start of 86399 or more, including an out-of-day value from a file, leaves no later
    // second in the day, so nothing is added.
    if (previous >= kLastSecondOfDay)
        return AddSlotResult::DayOver;
    SlotCountByte(block, d) = static_cast<std::uint8_t>(count + 1);
    SetSlotStart(block, d, count, std::min(previous + kHour, kLastSecondOfDay));
    return AddSlotResult::Added;
}

bool RemoveLastSlot(ProjectBlock& block, int d)
{
    const int count = UsableSlotCount(SlotCountByte(block, d));
    if (count <= 1)
        return false;
    // Only the count shrinks. The slot's bytes stay, so a later AddSlot rewrites just its start
    // and keeps its program and mode.
    SlotCountByte(block, d) = static_cast<std::uint8_t>(count - 1);
    return true;
}

void SetSlotProgram(ProjectBlock& block, int d, int k, int program)
{
    auto slot = SlotBytes(block, d, k);
    slot[dayplan::kProgram] = static_cast<std::uint8_t>(program);
    slot[dayplan::kMode] = 0;
}

void SetSlotMode(ProjectBlock& block, int d, int k, std::uint8_t mode)
{
    SlotBytes(block, d, k)[dayplan::kMode] = mode;
}

void SetSlotStart(ProjectBlock& block, int d, int k, std::uint32_t seconds)
{
    WriteU32(SlotBytes(block, d, k), dayplan::kStart, seconds);
}

std::optional<SlotTimeFault> FirstSlotTimeFault(const ProjectBlock& block)
{
    for (int d = 0; d < project::kDayPlanCount; ++d) {
        const auto slots = SlotsInUse(block, d);
        // Starts must strictly increase, so two equal starts such as 28800 and 28800 count as a
        // fault at the second slot.
        for (std::size_t k = 1; k < slots.size(); ++k)
            if (slots[k].start <= slots[k - 1].start)
                return SlotTimeFault{d, static_cast<int>(k)};
    }
    return std::nullopt;
}

std::vector<SlotTimeFault> CorrectSlotTimes(ProjectBlock& block)
{
    std::vector<SlotTimeFault> stuck;
    for (int d = 0; d < project::kDayPlanCount; ++d) {
        const int count = UsableSlotCount(SlotCountByte(block, d));
        for (int k = 1; k < count; ++k) {
            // The previous start is read after it may have been corrected in this same pass. So
            // 3600, 3600, 3600 become 3600, 3601, 3602.
            const std::uint32_t previous = StartOf(block, d, k - 1);
            if (StartOf(block, d, k) > previous)
                continue;
            // When the previous start is already 86399 or later, no later second exists. The plan
            // is recorded once and its remaining slots are left as they are.
            if (previous >= kLastSecondOfDay) {
                stuck.push_back({d, k});
                break;
            }
            SetSlotStart(block, d, k, previous + 1);
        }
    }
    return stuck;
}

void SetYearPlanRange(ProjectBlock& block, int from, int to, std::uint8_t plan)
{
    // min and max make the order of the bounds irrelevant, so from 10 to 3 sets weeks 3 through
    // 10.
    for (int week = std::min(from, to); week <= std::max(from, to); ++week)
        YearPlanWeek(block, week) = plan;
}

std::optional<std::uint8_t> WeekPlanOfCellText(std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The parse is strict: leading blanks, a plus sign or trailing text give no value, and only
    // 1..kWeekPlanCount is accepted. The stored index is one less, so the text "1" stores 0.
    if (error != std::errc() || stop != end || value < 1 || value > project::kWeekPlanCount)
        return std::nullopt;
    return static_cast<std::uint8_t>(value - 1);
}

std::optional<std::string> WeekPlanCellRefusal(int week, std::string_view text)
{
    const auto number = ParseWholeNumber(text);
    // Text that is no whole number is no refusal here. WeekPlanOfCellText then yields nothing for
    // it.
    if (!number || (*number >= 1 && *number <= project::kWeekPlanCount))
        return std::nullopt;
    return OutOfRangeText("Нед. план, неделя " + std::to_string(week), 1, project::kWeekPlanCount);
}

void CopyDayPlansRegion(const ProjectBlock& from, ProjectBlock& to)
{
    CopyBlockRegion(from, to, project::kDayPlans, project::kDayPlansSize);
}

void CopyWeekPlansRegion(const ProjectBlock& from, ProjectBlock& to)
{
    CopyBlockRegion(from, to, project::kWeekPlans, project::kWeekPlansSize);
}

void CopyYearPlanRegion(const ProjectBlock& from, ProjectBlock& to)
{
    CopyBlockRegion(from, to, project::kYearPlan, project::kYearPlanSize);
}
