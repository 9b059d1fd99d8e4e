#pragma once

// lib
#include "controller/SignalRecorder.h"
#include "model/Structures.h"
#include "safety/CycleStates.h"

// Std
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Observed against planned: the phases a ring was seen to run, compared with the program it
// reported, on the same timeline the phase diagram draws (each phase's basic takt and its
// transition to the next phase, ForEachTransition): each phase whole, and within its transition
// each direction's steps.
namespace heads {

// How far an observed step may differ from the program's before it counts.
inline constexpr std::int64_t kToleranceMs = 1000;
// A phase change seen within this long of the poll before it is timed; later ones are only
// checked for their order.
inline constexpr std::int64_t kTimedChangeMs = 1000;

struct Deviation {
    enum class Kind { Longer, Shorter, Order };
    Kind kind = Kind::Longer;
    std::int64_t ms = 0; // when the step was seen to end
    int program = 0; // 1-based
    int phase = 0; // 1-based, the phase whose step deviated
    // Longer, Shorter: 0 for the phase whole, else the direction (1-based) whose transition step
    // deviated, which showed `state` (SignalState) in it.
    int direction = 0;
    std::uint8_t state = 0;
    int seenSeconds = 0; // Longer, Shorter: how long it ran
    int plannedSeconds = 0; // Longer, Shorter: how long the program runs it
    int next = 0; // Order: the phase that followed it
    int plannedNext = 0; // Order: the phase the program runs after it
    bool operator==(const Deviation&) const = default;
};

struct TimingCheck {
    int stepsTimed = 0; // phases seen whole and compared with the program
    int transitionStepsTimed = 0; // directions' transition steps seen whole and compared
    std::vector<Deviation> deviations;
};

// Compares the polls of `ring` from `fromMs` on with the programs of the ring's image
// (`programs`, the programs block, with the project block `block`).
[[nodiscard]] TimingCheck
CheckTiming(const std::deque<RecordedPoll>& polls, int ring, const ProjectBlock& block,
            const ProgramsBlock& programs,
            std::int64_t fromMs = std::numeric_limits<std::int64_t>::min());

// The seconds a program's cycle keeps a direction (0-based) in `state` (SignalState) from where it
// turns to it in phase `phase` (1-based), on over the phases after it; nothing where the program
// does not turn it to that state in that phase.
[[nodiscard]] std::optional<int> PlannedStretch(const CycleStates& cycle, int phase, int direction,
                                                std::uint8_t state);

// "соответствует проекту", or the number of deviations and the worst: a phase order the program
// lacks before any timing, else the step furthest off. Empty while nothing was compared.
[[nodiscard]] std::string TimingSummary(const TimingCheck& check);

} // namespace heads
