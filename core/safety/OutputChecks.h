#pragma once

// lib
#include "model/Structures.h"
#include "safety/CycleStates.h"
#include "safety/Finding.h"

// Std
#include <array>
#include <cstdint>
#include <vector>

// The checks of what the lamp outputs show, as a hardware conflict monitor sees them: the
// directions' states of each second light their outputs through every slot of their records,
// and each lit output shows the lamp of every slot it is assigned to.

struct ProgramPlace {
    int ring = 0;
    int program = 0;
};

// Outputs lit in the same span that show two conflicting directions going (when their states
// do not already conflict), and a direction whose outputs show its green together with its red
// or its yellow. `conflicts[i]` holds bit j for a conflict flag between i and j in either
// order; `greens` the directions with right of way, by span.
void CheckProgramOutputs(const ProjectBlock& block, const CycleStates& cycle,
                         const std::array<std::uint32_t, layout::kMaxDirections>& conflicts,
                         const std::vector<std::uint32_t>& greens, ProgramPlace place,
                         std::vector<Finding>& findings);

// A vehicle or pedestrian direction that has lamps but no red output, and outputs beyond the
// `groups` output groups of the controller.
void CheckRingOutputs(const ProjectBlock& block, int ring, int groups,
                      std::vector<Finding>& findings);

struct RingOutputs {
    int ring = 0; // 0-based
    const ProjectBlock* project = nullptr;
    bool checked = true; // whether findings that concern this ring are wanted
};

// Every output assigned to two slots anywhere in the project, spare records included: one
// finding for each further holder, naming the first one too.
void CheckOutputsAssignedTwice(const std::vector<RingOutputs>& rings,
                               std::vector<Finding>& findings);
