#pragma once

// lib
#include "editor/Takts.h"
#include "model/Structures.h"

// Std
#include <array>
#include <vector>

// What one direction shows at a moment: its signal state and how long it has shown it within
// the current takt or step (a flashing lamp starts lit and changes every second).
struct SignalMoment {
    std::uint8_t state = kStateRed;
    int secondsInState = 0;
    bool operator==(const SignalMoment&) const = default;
};

// Where a program stands at a moment of its cycle.
struct PhaseMoment {
    int phase = 0; // 0-based; the phase whose basic takt or following transition runs
    std::array<SignalMoment, layout::kMaxDirections> directions{}; // by direction index
};

// A fault planted in the run, for tests of what watches it: one phase (0-based) of every
// program held `delaySeconds` longer in its basic takt, or left out, its predecessor going
// straight on to the phase after it. A program of fewer than three phases skips nothing.
struct PhaseFault {
    int phase = -1; // none
    int delaySeconds = 0;
    bool skip = false;
    bool operator==(const PhaseFault&) const = default;
};

// The cycle of one program run as fixed phases: phase i shows its basic takt for Тосн seconds,
// then the transition to the next phase with every direction's steps, as the takt computation
// gives them.
class ProgramTimeline {
public:
    ProgramTimeline(const ProjectBlock& block, layout::ConstBytes program,
                    const PhaseFault& fault = {});

    [[nodiscard]] int cycle() const { return m_cycle; }
    // The moment `position` seconds after the start of the cycle; any position is taken
    // modulo the cycle. A cycle of no length stays at the start of phase 1.
    [[nodiscard]] PhaseMoment At(long long position) const;
    // The same into `moment`, which keeps what it holds for the directions beyond the
    // project's count: a runner asking every second fills the same moment again.
    void At(long long position, PhaseMoment& moment) const;

private:
    std::vector<Transition> m_transitions; // phase m_phases[i] to the phase that follows it
    std::vector<int> m_phases;
    int m_directions = 0;
    int m_cycle = 0;
};
