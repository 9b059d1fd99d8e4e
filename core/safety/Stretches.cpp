/*
 * Merges spans into runs of cycle seconds, extending a run whose end meets the new span's start.
 */
#include "safety/Stretches.h"

void Stretches::Add(int key, const CycleSpan& span)
{
    auto& runs = m_runs[key];
    if (!runs.empty() && runs.back().end == span.start)
        runs.back().end += span.length;
    else
        runs.push_back({span.start, span.start + span.length});
}

void Stretches::JoinOverTheEnd(std::vector<StateRun>& runs, int cycle)
{
    // With cycle 60, the runs [0,5) and [50,60) become [50,65). A lone run is left as it is.
    if (runs.size() > 1 && runs.front().start == 0 && runs.back().end == cycle) {
        runs.back().end += runs.front().end;
        runs.erase(runs.begin());
    }
}
