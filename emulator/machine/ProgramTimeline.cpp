/*
 * Builds for one program a list of transitions in cycle order, each a phase's basic takt followed
 * by its steps to the next phase, altered by a PhaseFault when one is given. At finds a position
 * within the cycle by walking that list. It then fills each direction from the basic state or from
 * the steps.
 */
#include "machine/ProgramTimeline.h"

// lib
#include "model/Programs.h"

using namespace layout;

namespace {

// The step of an intermediate takt that runs `offset` seconds into it; past the last step
// (a transition the steps do not fill), the last one holds.
SignalMoment StepAt(const DirectionSteps& steps, int offset)
{
    SignalMoment moment;
    int begin = 0;
    for (const auto& step : steps) {
        // A step of kStateNone ends the list.
        if (step.state == kStateNone)
            break;
        moment = {step.state, offset - begin};
        // Steps of 3 s then 2 s: offset 4 gives the second step at 1 s; offset 7 runs past both
        // and holds the second step at 4 s.
        if (offset < begin + step.seconds)
            break;
        begin += step.seconds;
    }
    return moment;
}

} // namespace

ProgramTimeline::ProgramTimeline(const ProjectBlock& block, ConstBytes program,
                                 const PhaseFault& fault)
    : m_directions(UsableDirectionCount(block[project::kDirectionCount])),
      m_cycle(CycleLength(block, program))
{
    const int phases = PhaseCount(program);
    m_transitions.reserve(static_cast<std::size_t>(phases));
    // Skipping needs at least three phases and a phase index within the program.
    const bool skip = fault.skip && phases >= 3 && fault.phase >= 0 && fault.phase < phases;
    ForEachTransition(block, program, [&](int phase, int next, const Transition& transition) {
        // The skipped phase gets no entry, and its predecessor's transition is recomputed to lead
        // to the phase after it.
        if (skip && phase == fault.phase)
            return;
        m_phases.push_back(phase);
        if (skip && next == fault.phase)
            m_transitions.push_back(
                ComputeTransition(block, program, phase, NextPhase(program, fault.phase)));
        else
            m_transitions.push_back(transition);
        // A delay lengthens only the basic takt of that phase.
        if (!fault.skip && phase == fault.phase)
            m_transitions.back().basicDuration += fault.delaySeconds;
    });
    // With any fault the cycle is the sum of the transitions as changed; without one it stays as
    // CycleLength gave it.
    if (fault != PhaseFault{}) {
        m_cycle = 0;
        for (const Transition& transition : m_transitions)
            m_cycle += transition.basicDuration + transition.duration;
    }
}

PhaseMoment ProgramTimeline::At(long long position) const
{
    PhaseMoment moment;
    At(position, moment);
    return moment;
}

void ProgramTimeline::At(long long position, PhaseMoment& moment) const
{
    moment.phase = 0;
    // The double modulo keeps negative positions in range: −5 in a cycle of 60 gives 55.
    long long offset = m_cycle > 0 ? ((position % m_cycle) + m_cycle) % m_cycle : 0;
    for (std::size_t i = 0; i < m_transitions.size(); ++i) {
        const Transition& transition = m_transitions[i];
        const bool last = i + 1 == m_transitions.size();
        // The last transition takes any remainder. With no transitions the phase stays 0 and the
        // directions are left as they were.
        if (offset >= transition.basicDuration + transition.duration && !last) {
            offset -= transition.basicDuration + transition.duration;
            continue;
        }
        moment.phase = m_phases[i];
        const bool basic = offset < transition.basicDuration;
        // With a basic takt of 20 s, offset 25 is 5 s into the transition steps.
        const int intoTakt = static_cast<int>(basic ? offset : offset - transition.basicDuration);
        for (int d = 0; d < m_directions; ++d)
            moment.directions[d] = basic ? SignalMoment{transition.basicState[d], intoTakt}
                                         : StepAt(transition.steps[d], intoTakt);
        break;
    }
}
