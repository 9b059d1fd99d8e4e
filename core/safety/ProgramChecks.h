#pragma once

// lib
#include "model/Structures.h"
#include "safety/Finding.h"

// Std
#include <vector>

// The checks of one program of a ring, on the cycle the lamps show second by second: conflicting
// greens, intergreens, the minimal and maximal times, directions that no phase opens. Findings
// are appended in this order, each naming `ring` and `programIndex`.
void CheckProgram(const ProjectBlock& block, layout::ConstBytes program, int ring, int programIndex,
                  std::vector<Finding>& findings);
