#pragma once

// lib
#include "model/Structures.h"

// Lines (rows or columns) of a grid with one line per direction of the ring and a header line.
// The stored count is foreign data; the grid never reaches past the 32 directions of the tables.
[[nodiscard]] inline int DirectionGridLines(const ProjectBlock& block)
{
    return layout::UsableDirectionCount(block[layout::project::kDirectionCount]) + 1;
}
