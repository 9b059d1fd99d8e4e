/*
 * Reads the slots of a day plan out of a project block and names what each runs. A slot's mode
 * byte maps to SlotMode, where any value but the three special ones runs the slot's program, and
 * SlotText gives the label shown in the grid.
 */
#include "plans/TimeSlots.h"

// Std
#include <cstdio>

SlotMode SlotModeOf(std::uint8_t stored)
{
    switch (stored) {
    case 1:
        return SlotMode::YellowFlashing;
    case 2:
        return SlotMode::SignalsOff;
    case 3:
        return SlotMode::AllRed;
    default:
        return SlotMode::Program;
    }
}

TimeSlot ReadTimeSlot(layout::ConstBytes dayPlan, int k)
{
    using namespace layout::dayplan;
    // Each slot takes kSlotSize bytes at SlotOffset(k), and its start is a 32-bit field.
    const auto slot = dayPlan.subspan(SlotOffset(k), kSlotSize);
    return {k, slot[kProgram], slot[kMode], layout::ReadU32(slot, kStart)};
}

std::vector<TimeSlot> SlotsInUse(const ProjectBlock& block, int d)
{
    const auto plan = DayPlanRecord(block, d);
    const int count = layout::UsableSlotCount(plan[layout::dayplan::kSlotCount]);
    std::vector<TimeSlot> slots;
    slots.reserve(count);
    for (int k = 0; k < count; ++k)
        slots.push_back(ReadTimeSlot(plan, k));
    return slots;
}

std::string SlotText(const TimeSlot& slot)
{
    switch (slot.kind()) {
    case SlotMode::YellowFlashing:
        return "ЖМ";
    case SlotMode::SignalsOff:
        return "ОС";
    case SlotMode::AllRed:
        return "КК";
    case SlotMode::Program:
        break;
    }
    // Programs show one-based: program byte 0 shows as "1".
    return std::to_string(slot.program + 1);
}
