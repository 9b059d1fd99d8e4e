#pragma once

// lib
#include "safety/CycleStates.h"

// Std
#include <map>
#include <vector>

// A run of seconds of a cycle. A run that goes on over the end of the cycle into its start ends
// after the cycle (end > cycle).
struct StateRun {
    int start = 0;
    int end = 0;
    [[nodiscard]] int length() const { return end - start; }
};

// Runs of seconds collected span by span under a key (a direction, a pair of directions), each
// run as long as the spans that hold it follow one another, and a run at the end of the cycle
// joined with one at its start. Each span is visited once, so the checks stay linear in the
// spans of the cycle rather than quadratic in the runs of two directions.
class Stretches {
public:
    explicit Stretches(int cycle)
        : m_cycle(cycle)
    {
    }

    void Add(int key, const CycleSpan& span);
    // visit(key, run) in the order of the keys, each key's runs by start, a run over the end of
    // the cycle last.
    template <typename Visit>
    void ForEach(Visit&& visit)
    {
        for (auto& [key, runs] : m_runs) {
            JoinOverTheEnd(runs, m_cycle);
            for (const StateRun& run : runs)
                visit(key, run);
        }
    }

    static void JoinOverTheEnd(std::vector<StateRun>& runs, int cycle);

private:
    int m_cycle;
    std::map<int, std::vector<StateRun>> m_runs;
};

// A pair of directions as one key, the first one's index first.
[[nodiscard]] inline int PairKey(int first, int second)
{
    return first * layout::kMaxDirections + second;
}

// The direction's runs of states that `inRun` accepts, joined over the end of the cycle.
template <typename Predicate>
std::vector<StateRun> RunsOf(const CycleStates& cycle, int d, Predicate inRun)
{
    std::vector<StateRun> runs;
    for (const CycleSpan& span : cycle.spans()) {
        if (!inRun(span.states[d]))
            continue;
        if (!runs.empty() && runs.back().end == span.start)
            runs.back().end += span.length;
        else
            runs.push_back({span.start, span.start + span.length});
    }
    Stretches::JoinOverTheEnd(runs, cycle.cycle());
    return runs;
}

// Whether a run lasts the whole cycle.
[[nodiscard]] inline bool Whole(const StateRun& run, int cycle)
{
    return run.length() >= cycle;
}
