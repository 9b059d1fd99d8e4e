#pragma once

// lib
#include "model/Programs.h"
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>
#include <vector>

// Signal states of the takt computation and the phase diagram.
enum SignalState : std::uint8_t {
    kStateNone = 0,
    kStateGreen = 1,
    kStateFlashingGreen = 2,
    kStateRed = 3,
    kStateRedYellow = 4,
    kStateYellow = 5,
};

// The seconds are kept whole, also above what the controller stores for a step, so that every
// view of a transition tells the same seconds as the cycle length; the safety verification
// refuses a project with such a step (LongSteps).
struct TaktStep {
    std::uint8_t state = kStateNone;
    int seconds = 0;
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

// The longest step of an intermediate takt that the controller stores, in seconds.
inline constexpr int kMaxStepSeconds = 255;

// A step of a transition longer than kMaxStepSeconds.
struct LongStep {
    int direction = 0;
    int start = 0; // seconds into the transition
    int seconds = 0;
};
// The steps of `transition` the controller cannot store, by direction, in time order.
[[nodiscard]] std::vector<LongStep> LongSteps(const Transition& transition);

// Sum over the phases of Тосн and the transition duration to the next phase.
[[nodiscard]] int CycleLength(const ProjectBlock& block, layout::ConstBytes program);
