#include "controller/TimingCheck.h"

// lib
#include "editor/Takts.h"
#include "model/Programs.h"

// Std
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

namespace heads {

namespace {

// What the program runs after each phase, and for how long, by 0-based phase.
struct PlannedStep {
    int next = 0;
    Transition transition;

    // The phase's basic time and the transition that ends it.
    [[nodiscard]] int seconds() const { return transition.basicDuration + transition.duration; }
};

// A flashing green starts lit for a second: its first dark second comes that much after it began.
constexpr std::int64_t kFlashLitMs = 1000;

// What a poll showed fits the planned state: a flashing green shows lit or dark.
bool Shows(std::uint8_t observed, std::uint8_t planned)
{
    if (planned == kStateFlashingGreen)
        return observed == kStateGreen || observed == kStateNone;
    return observed == planned;
}

// A stretch of one state in a direction's transition, its steps of equal state joined; `begin`
// is the second of the transition it starts at. A stretch that goes on with the basic state has
// no start to be seen and is left out.
struct PlannedRun {
    std::uint8_t state = kStateNone;
    int begin = 0;
};

std::vector<PlannedRun> RunsOf(std::uint8_t basicState, const DirectionSteps& steps)
{
    std::vector<PlannedRun> runs;
    std::uint8_t previous = basicState;
    int begin = 0;
    for (const TaktStep& step : steps) {
        if (step.state == kStateNone)
            break;
        if (step.state != previous)
            runs.push_back({step.state, begin});
        previous = step.state;
        begin += step.seconds;
    }
    return runs;
}

// The polls of one phase seen whole: [first, end) of the record, the next phase seen at `endMs`.
struct SeenPhase {
    const std::deque<RecordedPoll>& polls;
    std::size_t first;
    std::size_t end;
    std::int64_t endMs;
    int program;
    int phase;
};

// Where the polls of a phase first show a direction leaving `previous` for `state`: when the
// stretch of `state` began, and the poll that showed it.
std::optional<std::pair<std::int64_t, std::size_t>>
SeenStart(const SeenPhase& seen, std::size_t from, std::size_t direction, std::uint8_t previous,
          std::uint8_t state)
{
    for (std::size_t i = from; i < seen.end; ++i) {
        const auto& states = seen.polls[i].states;
        if (direction >= states.size())
            return std::nullopt;
        const std::uint8_t shown = states[direction];
        if (!Shows(shown, state) || Shows(shown, previous))
            continue;
        const bool lateByFlash = previous == kStateGreen && state == kStateFlashingGreen;
        return std::pair{seen.polls[i].ms - (lateByFlash ? kFlashLitMs : 0), i};
    }
    return std::nullopt;
}

// Adds `timed` as a Longer or Shorter deviation when it ran more than the tolerance off what was
// planned; `timed` names the place, when it ended and the planned seconds.
void AddIfOff(Deviation timed, std::int64_t seenMs, TimingCheck& check)
{
    const std::int64_t plannedMs = std::int64_t(timed.plannedSeconds) * 1000;
    if (std::abs(seenMs - plannedMs) <= kToleranceMs)
        return;
    timed.kind = seenMs > plannedMs ? Deviation::Kind::Longer : Deviation::Kind::Shorter;
    timed.seenSeconds = static_cast<int>((seenMs + 500) / 1000);
    check.deviations.push_back(timed);
}

void CompareRun(const SeenPhase& seen, int direction, std::uint8_t state, std::int64_t seenMs,
                int plannedSeconds, std::int64_t endMs, TimingCheck& check)
{
    ++check.transitionStepsTimed;
    AddIfOff({.ms = endMs,
              .program = seen.program,
              .phase = seen.phase,
              .direction = direction + 1,
              .state = state,
              .plannedSeconds = plannedSeconds},
             seenMs, check);
}

// Each direction's transition steps against the polls of the phase: a step's stretch runs from
// where the polls first show it to where they show the next one, the last up to the next phase.
void CompareTransition(const SeenPhase& seen, const Transition& transition, TimingCheck& check)
{
    const std::size_t directions =
        std::min<std::size_t>(seen.polls[seen.first].states.size(), layout::kMaxDirections);
    for (std::size_t d = 0; d < directions; ++d) {
        const auto runs = RunsOf(transition.basicState[d], transition.steps[d]);
        std::uint8_t previous = transition.basicState[d];
        std::size_t cursor = seen.first;
        std::optional<std::int64_t> runStart; // of the stretch before, as seen
        bool whole = true;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto start = SeenStart(seen, cursor, d, previous, runs[r].state);
            if (!start) {
                whole = false;
                break;
            }
            if (runStart)
                CompareRun(seen, static_cast<int>(d), previous, start->first - *runStart,
                           runs[r].begin - runs[r - 1].begin, start->first, check);
            runStart = start->first;
            cursor = start->second;
            previous = runs[r].state;
        }
        if (whole && runStart)
            CompareRun(seen, static_cast<int>(d), previous, seen.endMs - *runStart,
                       transition.duration - runs.back().begin, seen.endMs, check);
    }
}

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
            ForEachTransition(m_block, ProgramBytes(m_programs, program - 1),
                              [&list](int, int next, const Transition& transition) {
                                  list.push_back({next, transition});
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
                        const ProgramsBlock& programs, std::int64_t fromMs)
{
    TimingCheck check;
    PlannedPrograms planned(block, programs);
    const RecordedPoll* previous = nullptr; // the poll of the ring just before, in a run of polls
    // When the present phase was seen to begin, when that was seen, and its first poll.
    bool phaseStartSeen = false;
    std::int64_t phaseStart = 0;
    std::size_t phaseFirstPoll = 0;
    for (std::size_t index = 0; index < polls.size(); ++index) {
        const RecordedPoll& poll = polls[index];
        if (poll.ms < fromMs || !poll.answered() || poll.ring != ring || poll.phase == 0) {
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
                AddIfOff({.ms = poll.ms,
                          .program = poll.program,
                          .phase = previous->phase,
                          .plannedSeconds = step->seconds()},
                         poll.ms - phaseStart, check);
                CompareTransition(
                    {polls, phaseFirstPoll, index, poll.ms, poll.program, previous->phase},
                    step->transition, check);
            }
            phaseStartSeen = timed;
            phaseStart = poll.ms;
            phaseFirstPoll = index;
        }
        previous = &poll;
    }
    return check;
}

std::optional<int> PlannedStretch(const CycleStates& cycle, int phase, int direction,
                                  std::uint8_t state)
{
    const auto& spans = cycle.spans();
    const std::size_t count = spans.size();
    if (direction < 0 || direction >= cycle.directions())
        return std::nullopt;
    const auto d = static_cast<std::size_t>(direction);
    const auto shows = [&](std::size_t i) { return spans[i % count].states[d] == state; };
    for (std::size_t i = 0; i < count; ++i) {
        if (spans[i].phase != phase - 1 || !shows(i) || shows(i + count - 1))
            continue;
        int seconds = 0;
        for (std::size_t k = i; k < i + count && shows(k); ++k)
            seconds += spans[k % count].length;
        return seconds;
    }
    return std::nullopt;
}

std::string TimingSummary(const TimingCheck& check)
{
    if (check.deviations.empty())
        return check.stepsTimed > 0 || check.transitionStepsTimed > 0 ? "соответствует проекту"
                                                                      : std::string();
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
        const std::string times = std::to_string(furthest.seenSeconds) + " с вместо "
                                  + std::to_string(furthest.plannedSeconds) + " с";
        worst =
            "фаза " + std::to_string(furthest.phase)
            + (furthest.direction == 0 ? " шла " + times
                                       : ", направление " + std::to_string(furthest.direction)
                                             + ": " + StateName(furthest.state) + " шёл " + times);
    }
    return "отклонений от проекта: " + std::to_string(check.deviations.size())
           + ", наибольшее: " + worst;
}

} // namespace heads
