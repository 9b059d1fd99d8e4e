#include "controller/TimingCheck.h"

// lib
#include "editor/Takts.h"
#include "model/Programs.h"

// Std
#include <algorithm>
#include <cstdlib>
#include <map>

namespace heads {

namespace {

// What the program runs after each phase, and for how long, by 0-based phase.
struct PlannedStep {
    int next = 0;
    int seconds = 0;
};

class PlannedPrograms {
public:
    PlannedPrograms(const ProjectBlock& block, const ProgramsBlock& programs)
        : m_block(block),
          m_programs(programs)
    {
    }

    // The step of a phase (1-based) of a program (1-based), or null when the program lacks it.
    const PlannedStep* Step(int program, int phase)
    {
        if (program < 1 || program > layout::kMaxPrograms)
            return nullptr;
        const auto [entry, added] = m_steps.try_emplace(program);
        auto& list = entry->second;
        if (added) {
            ForEachTransition(
                m_block, ProgramBytes(m_programs, program - 1),
                [&list](int, int next, const Transition& transition) {
                    list.push_back({next, transition.basicDuration + transition.duration});
                });
        }
        return phase >= 1 && phase <= static_cast<int>(list.size())
                   ? &list[static_cast<std::size_t>(phase - 1)]
                   : nullptr;
    }

private:
    const ProjectBlock& m_block;
    const ProgramsBlock& m_programs;
    std::map<int, std::vector<PlannedStep>> m_steps;
};

int SecondsOff(const Deviation& deviation)
{
    return std::abs(deviation.seenSeconds - deviation.plannedSeconds);
}

} // namespace

TimingCheck CheckTiming(const std::deque<RecordedPoll>& polls, int ring, const ProjectBlock& block,
                        const ProgramsBlock& programs)
{
    TimingCheck check;
    PlannedPrograms planned(block, programs);
    const RecordedPoll* previous = nullptr; // the poll of the ring just before, in a run of polls
    // When the present phase was seen to begin, when that was seen.
    bool phaseStartSeen = false;
    std::int64_t phaseStart = 0;
    for (const RecordedPoll& poll : polls) {
        if (!poll.answered() || poll.ring != ring || poll.phase == 0) {
            // A gap, another ring or no program: the run of observations starts over.
            previous = nullptr;
            phaseStartSeen = false;
            continue;
        }
        if (previous && previous->program != poll.program) {
            previous = nullptr;
            phaseStartSeen = false;
        }
        if (previous && previous->phase != poll.phase) {
            const PlannedStep* step = planned.Step(poll.program, previous->phase);
            const bool timed = poll.ms - previous->ms <= kTimedChangeMs;
            if (step && step->next + 1 != poll.phase) {
                check.deviations.push_back({.kind = Deviation::Kind::Order,
                                            .ms = poll.ms,
                                            .program = poll.program,
                                            .phase = previous->phase,
                                            .next = poll.phase,
                                            .plannedNext = step->next + 1});
            } else if (step && phaseStartSeen && timed) {
                ++check.stepsTimed;
                const std::int64_t seenMs = poll.ms - phaseStart;
                const std::int64_t plannedMs = std::int64_t(step->seconds) * 1000;
                if (std::abs(seenMs - plannedMs) > kToleranceMs)
                    check.deviations.push_back(
                        {.kind = seenMs > plannedMs ? Deviation::Kind::Longer
                                                    : Deviation::Kind::Shorter,
                         .ms = poll.ms,
                         .program = poll.program,
                         .phase = previous->phase,
                         .seenSeconds = static_cast<int>((seenMs + 500) / 1000),
                         .plannedSeconds = step->seconds});
            }
            phaseStartSeen = timed;
            phaseStart = poll.ms;
        }
        previous = &poll;
    }
    return check;
}

std::string TimingSummary(const TimingCheck& check)
{
    if (check.deviations.empty())
        return check.stepsTimed > 0 ? "соответствует проекту" : std::string();
    const auto order =
        std::find_if(check.deviations.begin(), check.deviations.end(),
                     [](const Deviation& d) { return d.kind == Deviation::Kind::Order; });
    std::string worst;
    if (order != check.deviations.end()) {
        worst = "после фазы " + std::to_string(order->phase) + " фаза "
                + std::to_string(order->next) + ", в программе " + std::to_string(order->program)
                + " фаза " + std::to_string(order->plannedNext);
    } else {
        const Deviation& furthest = *std::max_element(
            check.deviations.begin(), check.deviations.end(),
            [](const Deviation& a, const Deviation& b) { return SecondsOff(a) < SecondsOff(b); });
        worst = "фаза " + std::to_string(furthest.phase) + " шла "
                + std::to_string(furthest.seenSeconds) + " с вместо "
                + std::to_string(furthest.plannedSeconds) + " с";
    }
    return "отклонений от проекта: " + std::to_string(check.deviations.size())
           + ", наибольшее: " + worst;
}

} // namespace heads
