#pragma once

// lib
#include "editor/Takts.h"
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>
#include <vector>

// A stretch of a program's cycle during which no direction changes its signal state.
struct CycleSpan {
    int start = 0; // second of the cycle
    int length = 0;
    int phase = 0; // 0-based: the phase whose basic takt or following transition runs
    bool transition = false;
    std::array<std::uint8_t, layout::kMaxDirections>
        states{}; // by direction; none beyond the count
};

// One cycle of a program as its phases run one after another: the basic takt of each phase,
// then the transition to the next phase with every direction's steps, exactly as the takt
// computation gives them.
class CycleStates {
public:
    CycleStates(const ProjectBlock& block, layout::ConstBytes program);

    [[nodiscard]] int cycle() const { return m_cycle; }
    [[nodiscard]] int directions() const { return m_directions; }
    // In time order, without gaps, covering 0..cycle; no span of 0 seconds.
    [[nodiscard]] const std::vector<CycleSpan>& spans() const { return m_spans; }
    // The span that holds second `second` of the cycle (taken modulo the cycle). Only for a
    // cycle of some length.
    [[nodiscard]] const CycleSpan& SpanAt(long long second) const;
    // The second at which phase `phase`'s basic takt starts.
    [[nodiscard]] int PhaseStart(int phase) const { return m_phaseStarts.at(phase); }

private:
    void AddTransition(int phase, const Transition& transition);
    void AddSpan(int phase, bool transition, int length,
                 const std::array<std::uint8_t, layout::kMaxDirections>& states);

    std::vector<CycleSpan> m_spans;
    std::vector<int> m_phaseStarts;
    int m_directions = 0;
    int m_cycle = 0;
};

// Whether a state gives the direction right of way: green, lit or flashing.
[[nodiscard]] inline bool IsGreenState(std::uint8_t state)
{
    return state == kStateGreen || state == kStateFlashingGreen;
}
