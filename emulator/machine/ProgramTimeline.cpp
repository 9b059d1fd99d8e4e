#include "machine/ProgramTimeline.h"

// lib
#include "model/Programs.h"

using namespace layout;

namespace {

// The step of an intermediate takt that runs `offset` seconds into it. Steps store their
// seconds in 8 bits, so for a takt above 255 s they may end early: the last one then holds.
SignalMoment StepAt(const DirectionSteps& steps, int offset)
{
    SignalMoment moment;
    int begin = 0;
    for (const auto& step : steps) {
        if (step.state == kStateNone)
            break;
        moment = {step.state, offset - begin};
        if (offset < begin + step.seconds)
            break;
        begin += step.seconds;
    }
    return moment;
}

} // namespace

ProgramTimeline::ProgramTimeline(const ProjectBlock& block, ConstBytes program)
    : m_directions(UsableDirectionCount(block[project::kDirectionCount])),
      m_cycle(CycleLength(block, program))
{
    m_transitions.reserve(static_cast<std::size_t>(PhaseCount(program)));
    ForEachTransition(block, program, [this](int, int, const Transition& transition) {
        m_transitions.push_back(transition);
    });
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
    long long offset = m_cycle > 0 ? ((position % m_cycle) + m_cycle) % m_cycle : 0;
    for (std::size_t i = 0; i < m_transitions.size(); ++i) {
        const Transition& transition = m_transitions[i];
        const bool last = i + 1 == m_transitions.size();
        if (offset >= transition.basicDuration + transition.duration && !last) {
            offset -= transition.basicDuration + transition.duration;
            continue;
        }
        moment.phase = static_cast<int>(i);
        const bool basic = offset < transition.basicDuration;
        const int intoTakt = static_cast<int>(basic ? offset : offset - transition.basicDuration);
        for (int d = 0; d < m_directions; ++d)
            moment.directions[d] = basic ? SignalMoment{transition.basicState[d], intoTakt}
                                         : StepAt(transition.steps[d], intoTakt);
        break;
    }
}
