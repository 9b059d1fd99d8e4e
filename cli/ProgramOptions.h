#pragma once

// lib
#include "cli/Command.h"
#include "model/Structures.h"

// --ring R --program P: the options that choose one program of one ring. Constant, so that every
// command's declaration can copy them during static initialisation.
inline constexpr CliOption kRingOption{.name = "ring",
                                       .valueName = "R",
                                       .help = "the ring",
                                       .required = true,
                                       .range = ValueRange{1, layout::kMaxRings}};
inline constexpr CliOption kProgramOption{.name = "program",
                                          .valueName = "P",
                                          .help = "the program of the ring",
                                          .required = true,
                                          .range = ValueRange{1, layout::kMaxPrograms}};
