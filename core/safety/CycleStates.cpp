/*
 * Lays one program cycle out as spans in which no signal state changes. The constructor walks the
 * transitions that ForEachTransition yields. For each one it records where the phase begins, adds
 * the phase's basic span, and then splits the transition at every moment a direction's step ends.
 * m_cycle grows with each span added, so span starts and phase starts come out in time order with
 * no gaps.
 */
#include "safety/CycleStates.h"

// lib
#include "model/Programs.h"

// Std
#include <algorithm>

using namespace layout;

namespace {

// The state of a direction `offset` seconds into a transition: the step running then, or the
// last step once they have all ended. A direction without steps shows red.
std::uint8_t StateInTransition(const DirectionSteps& steps, int offset)
{
    // Steps end at the first kStateNone; a direction with no steps keeps the red set here.
    std::uint8_t state = kStateRed;
    int begin = 0;
    for (const auto& step : steps) {
        if (step.state == kStateNone)
            break;
        state = step.state;
        // Example: with steps of 3 s then 2 s and offset 4, the first step ends at 3, so the
        // second step's state is returned. Offset 9 also returns the second step, as the last one.
        if (offset < begin + step.seconds)
            break;
        begin += step.seconds;
    }
    return state;
}

// The seconds into a transition at which some step of some direction ends.
std::vector<int> StepEnds(const Transition& transition, int directions)
{
    std::vector<int> ends;
    for (int d = 0; d < directions; ++d) {
        int end = 0;
        for (const auto& step : transition.steps[d]) {
            if (step.state == kStateNone)
                break;
            end += step.seconds;
            // Ends at 0 or at the duration are left out, since AddTransition adds those bounds
            // itself.
            if (end > 0 && end < transition.duration)
                ends.push_back(end);
        }
    }
    std::sort(ends.begin(), ends.end());
    // Duplicates are removed, so two directions ending a step at the same moment make one
    // boundary.
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

} // namespace

CycleStates::CycleStates(const ProjectBlock& block, ConstBytes program)
    : m_directions(UsableDirectionCount(block[project::kDirectionCount]))
{
    ForEachTransition(block, program, [this](int phase, int, const Transition& transition) {
        m_phaseStarts.push_back(m_cycle);
        AddSpan(phase, false, transition.basicDuration, transition.basicState);
        AddTransition(phase, transition);
    });
}

void CycleStates::AddTransition(int phase, const Transition& transition)
{
    auto bounds = StepEnds(transition, m_directions);
    bounds.insert(bounds.begin(), 0);
    bounds.push_back(transition.duration);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        std::array<std::uint8_t, kMaxDirections> states{};
        for (int d = 0; d < m_directions; ++d)
            states[d] = StateInTransition(transition.steps[d], bounds[k]);
        AddSpan(phase, true, bounds[k + 1] - bounds[k], states);
    }
}

void CycleStates::AddSpan(int phase, bool transition, int length,
                          const std::array<std::uint8_t, kMaxDirections>& states)
{
    // A zero or negative length adds nothing, so spans never last 0 s and m_cycle does not move.
    if (length <= 0)
        return;
    m_spans.push_back({m_cycle, length, phase, transition, states});
    m_cycle += length;
}

const CycleSpan& CycleStates::SpanAt(long long second) const
{
    // The value is taken modulo twice so that negative seconds wrap: second -5 in a 60 s cycle
    // gives 55.
    const long long at = ((second % m_cycle) + m_cycle) % m_cycle;
    const auto after =
        std::upper_bound(m_spans.begin(), m_spans.end(), at,
                         [](long long s, const CycleSpan& span) { return s < span.start; });
    // The first span starts at 0 and `at` is never negative, so `after` never equals begin.
    return *(after - 1);
}
