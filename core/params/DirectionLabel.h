#pragma once

// lib
#include "model/DirectionTypes.h"
#include "model/Structures.h"

// Std
#include <string>

// 1 plus the number of directions before `index` that have the same type.
[[nodiscard]] int TramOrdinal(const ProjectBlock& block, int index);

// The label of a direction: its type's text, and for a tram type " (ordinal)". UTF-8.
[[nodiscard]] std::string DirectionLabel(const ProjectBlock& block, int index);
