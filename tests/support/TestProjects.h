#pragma once

// Projects that many tests need, built in one place.

// lib
#include "model/ProjectStore.h"
#include "plans/TimeSlots.h"

// Std
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Directions 1 and 2 conflict, and template 1 opens direction 2 beside direction 1: a load
// refuses such a project.
inline void MakeTemplatesConflict(ProjectBlock& block)
{
    ConflictFlag(block, 0, 1) = 1;
    TemplateState(block, 0, 1) = 1;
}

// A new project of `rings` rings with `directions` directions each. The ring images differ from
// each other (the description's first letter, the basic time of program 2's first phase), so
// that a test sees which ring went where; ring 1 is current.
inline void MakeRings(ProjectStore& store, int rings, int directions)
{
    store.NewProject();
    for (int r = 0; r < rings; ++r) {
        store.SelectRing(r, true);
        auto& ring = store.current();
        ring.project[layout::project::kDirectionCount] = static_cast<std::uint8_t>(directions);
        ring.project[layout::project::kDescription] = static_cast<std::uint8_t>('A' + r);
        layout::WriteU16(PhaseRecord(ProgramBytes(ring.programs, 1), 0), layout::phase::kBasicTime,
                         static_cast<std::uint16_t>(16 + r));
    }
    store.SelectRing(0, true);
    store.setRingCount(rings);
}

// Two vehicle approaches on groups 1 and 2 and two pedestrian crossings on groups 3 and 4: phase
// 1 lets approach 1 and the crossing beside it go, phase 2 approach 2 and the other crossing.
inline RingImage MakeCrossroads()
{
    using namespace layout;
    const auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    RingImage ring = store->current();
    auto& block = ring.project;
    block[project::kDirectionCount] = 4;
    for (int d = 0; d < 4; ++d) {
        const auto record = DirectionRecord(block, d);
        record[direction::kType] = d < 2 ? 0 : 1;
        for (const auto at : {direction::kRed1, direction::kYellow1, direction::kGreen1})
            record[at + direction::kGroup] = static_cast<std::uint8_t>(d + 1);
        TemplateState(block, 0, d) = d == 0 || d == 3 ? 1 : 0;
        TemplateState(block, 1, d) = d == 1 || d == 2 ? 1 : 0;
    }
    for (const auto& [from, to] : {std::pair{0, 1}, {0, 2}, {1, 3}, {2, 3}}) {
        ConflictFlag(block, from, to) = ConflictFlag(block, to, from) = 1;
        ConflictTime(block, from, to) = ConflictTime(block, to, from) = 2;
    }
    auto program = ProgramBytes(ring.programs, 0);
    WriteU16(PhaseRecord(program, 0), phase::kBasicTime, 25);
    WriteU16(PhaseRecord(program, 1), phase::kBasicTime, 18);
    return ring;
}

// Day plan d (0-based) gets exactly these slots, in this order.
inline void WriteDayPlanSlots(ProjectBlock& block, int d, const std::vector<TimeSlot>& inUse)
{
    using namespace layout;
    auto plan = DayPlanRecord(block, d);
    plan[dayplan::kSlotCount] = static_cast<std::uint8_t>(inUse.size());
    int k = 0;
    for (const auto& slot : inUse) {
        const auto at = SlotOffset(k++);
        plan[at + dayplan::kProgram] = slot.program;
        plan[at + dayplan::kMode] = slot.mode;
        WriteU32(plan, at + dayplan::kStart, slot.start);
    }
}
