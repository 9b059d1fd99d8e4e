#pragma once

// lib
#include "model/Structures.h"
#include "safety/Finding.h"

// Std
#include <set>
#include <string>
#include <vector>

// The checks of a ring's conflict matrix: flags set in one order only, times without their flag.
void CheckConflictMatrix(const ProjectBlock& block, int ring, std::vector<Finding>& findings);

// A minimal green or red of 0: the ring's own setting then switches its check off.
void CheckMinimumSettings(const ProjectBlock& block, int ring, std::vector<Finding>& findings);

// State bytes other than 0 and 1 in the templates that running phases use: the takt computation
// opens such a direction but gives it no conflict clearance.
void CheckTemplateBytes(const ProjectBlock& block, const std::set<int>& templates, int ring,
                        std::vector<Finding>& findings);

// An output (group, colour) that two rings drive, with the words that name its two owners.
struct SharedOutputPair {
    std::uint8_t group = 0;
    std::uint8_t colour = 0;
    std::string firstOwner;
    std::string secondOwner;
};
// In the order of the second ring's outputs, as the output conflict check compares them.
[[nodiscard]] std::vector<SharedOutputPair> OutputsDrivenByBoth(const ProjectBlock& first,
                                                                const ProjectBlock& second);

// An output (group, colour) that two rings drive lights one lamp from two programs.
void CheckSharedOutputs(const ProjectBlock& first, int firstRing, const ProjectBlock& second,
                        int secondRing, std::vector<Finding>& findings);
