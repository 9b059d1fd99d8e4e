#pragma once

// lib
#include "model/Structures.h"

// Std
#include <vector>

// Template t's state of direction d turns from red to green or from green to red. Any non-zero
// byte counts as green; the byte written is 0 or 1.
void ToggleTemplateState(ProjectBlock& block, int t, int d);

// The directions (0-based, all 32 of the table) that are green in template t together with
// direction d and have a conflict flag with d in either order. Empty when d is red in t.
[[nodiscard]] std::vector<int> ConflictingGreenDirections(const ProjectBlock& block, int t, int d);

// Copies the template region, all 32 templates of all 32 directions, and nothing else.
void CopyTemplateRegion(const ProjectBlock& from, ProjectBlock& to);
