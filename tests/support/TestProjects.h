#pragma once

// Projects that many tests need, built in one place.

// lib
#include "model/ProjectStore.h"

// Std
#include <cstdint>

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
