/*
 * Decides how many seconds a day-plan slot changeover takes, then flags slots that end sooner.
 * SlotChangeClearance derives that time from the yellow time and the conflict matrix.
 * CheckSlotChanges applies it to each slot, taking the slot's length from the next slot's start.
 */
#include "safety/SlotChange.h"

// lib
#include "plans/Schedule.h"

// Std
#include <algorithm>

using namespace layout;

int SlotChangeClearance(const ProjectBlock& block, bool intoProgram, bool fromProgram)
{
    const int yellow = block[project::kYellow];
    // A slot that runs no program needs the yellow only after a program, and nothing after another
    // special mode.
    if (!intoProgram)
        return fromProgram ? yellow : 0;
    // Every pair counts, not only those the two programs open: what the old program showed at
    // the change and where the new one stands after it depend on the moment.
    const int directions = UsableDirectionCount(block[project::kDirectionCount]);
    // Starting at the yellow keeps the result from falling below it. With yellow 3, the result is
    // 5 if the largest flagged time is 5, and 3 if all flagged times are 2.
    int largest = yellow;
    for (int i = 0; i < directions; ++i)
        for (int j = 0; j < directions; ++j)
            if (ConflictFlag(block, i, j) != 0)
                largest = std::max<int>(largest, ConflictTime(block, i, j));
    return largest;
}

namespace {

// A program index at or above kMaxPrograms counts as no program.
bool RunsProgram(const TimeSlot& slot)
{
    return slot.kind() == SlotMode::Program && slot.program < kMaxPrograms;
}

} // namespace

void CheckSlotChanges(const ProjectBlock& block, int ring, std::vector<Finding>& findings)
{
    for (int d = 0; d < project::kDayPlanCount; ++d) {
        const auto slots = StartingSlots(SlotsInUse(block, d));
        for (std::size_t k = 0; k + 1 < slots.size(); ++k) {
            const TimeSlot& slot = slots[k];
            const auto length = static_cast<int>(slots[k + 1].start - slot.start);
            const bool fromProgram = k == 0 || RunsProgram(slots[k - 1]);
            const int clearance = SlotChangeClearance(block, RunsProgram(slot), fromProgram);
            // Length 4 against clearance 5 gives a ShortSlot with required 5 and actual 4. Equal
            // values pass.
            if (length >= clearance)
                continue;
            findings.push_back({.kind = FindingKind::ShortSlot,
                                .ring = ring,
                                .program = RunsProgram(slot) ? slot.program : -1,
                                .required = clearance,
                                .actual = length,
                                .dayPlan = d,
                                .slot = slot.index});
        }
    }
}
