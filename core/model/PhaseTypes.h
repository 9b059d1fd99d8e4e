#pragma once

// Std
#include <array>

// The names of the phase types, by type code (UTF-8).
inline constexpr std::array<const char*, 3> kPhaseTypeTexts = {"Фиксированная", "Комбинированная",
                                                               "ТВП"};
