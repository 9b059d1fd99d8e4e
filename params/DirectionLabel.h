#pragma once

// lib
#include "model/Structures.h"

// Std
#include <string>

// The list texts of the direction types, by type code; empty for codes beyond the table.
[[nodiscard]] std::string DirectionTypeText(std::uint8_t type);

[[nodiscard]] inline bool IsTramType(std::uint8_t type)
{
    return type >= 4 && type <= 6;
}

// 1 plus the number of directions before `index` that have the same type.
[[nodiscard]] int TramOrdinal(const ProjectBlock& block, int index);

// The label of a direction: its type's text, and for a tram type " (ordinal)". UTF-8.
[[nodiscard]] std::string DirectionLabel(const ProjectBlock& block, int index);
