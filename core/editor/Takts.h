#pragma once

// lib
#include "model/Programs.h"
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>

// Signal states of the takt computation and the phase diagram.
enum SignalState : std::uint8_t {
    kStateNone = 0,
    kStateGreen = 1,
    kStateFlashingGreen = 2,
    kStateRed = 3,
    kStateRedYellow = 4,
    kStateYellow = 5,
};

struct TaktStep {
    std::uint8_t state = kStateNone;
    std::uint8_t seconds = 0; // modulo 256
    bool operator==(const TaktStep&) const = default;
};

inline constexpr int kStepsPerTransition = 4;
using DirectionSteps = std::array<TaktStep, kStepsPerTransition>;

// One transition from a phase to the next: the basic takt of the phase and the intermediate
// takt that leads to the next phase, for every direction.
struct Transition {
    int basicDuration = 0; // Тосн of the phase
    int duration = 0; // H, the intermediate takt
    std::array<std::uint8_t, layout::kMaxDirections> basicState{}; // green or red
    std::array<DirectionSteps, layout::kMaxDirections> steps{}; // packed; unused steps {0, 0}
};

// The phases are indices of the program (3329 bytes); the block is the project block of the
// same ring. A template index beyond the 32 templates (foreign data) opens no direction.
[[nodiscard]] Transition ComputeTransition(const ProjectBlock& block, layout::ConstBytes program,
                                           int from, int to);
// Visits the phases of the program in order: visit(phase, next phase, transition between them).
template <typename Visit>
void ForEachTransition(const ProjectBlock& block, layout::ConstBytes program, Visit&& visit)
{
    const int phases = PhaseCount(program);
    for (int i = 0; i < phases; ++i) {
        const int next = NextPhase(program, i);
        visit(i, next, ComputeTransition(block, program, i, next));
    }
}

// Sum over the phases of Тосн and the full (not 8-bit) transition duration to the next phase.
[[nodiscard]] int CycleLength(const ProjectBlock& block, layout::ConstBytes program);
