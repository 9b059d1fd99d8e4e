#include "safety/ProgramChecks.h"

// lib
#include "editor/Takts.h"
#include "model/Programs.h"
#include "safety/CycleStates.h"

// Std
#include <algorithm>
#include <limits>

using namespace layout;

namespace {

// A run of seconds in which a direction keeps to one kind of state. A run that goes on over
// the end of the cycle into its start ends after the cycle (end > cycle).
struct StateRun {
    int start = 0;
    int end = 0;
};

// The direction's runs of states that `inRun` accepts, merged over the end of the cycle.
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
    if (runs.size() > 1 && runs.front().start == 0 && runs.back().end == cycle.cycle()) {
        runs.back().end += runs.front().end;
        runs.erase(runs.begin());
    }
    return runs;
}

bool Whole(const StateRun& run, int cycle)
{
    return run.end - run.start >= cycle;
}

bool Red(std::uint8_t state)
{
    return state == kStateRed || state == kStateRedYellow;
}

// Everything the checks of one program share.
class ProgramCheck {
public:
    ProgramCheck(const ProjectBlock& block, ConstBytes program, int ring, int programIndex,
                 std::vector<Finding>& findings)
        : m_block(block),
          m_program(program),
          m_cycle(block, program),
          m_ring(ring),
          m_programIndex(programIndex),
          m_findings(findings)
    {
        for (int d = 0; d < m_cycle.directions(); ++d)
            m_greens.push_back(RunsOf(m_cycle, d, IsGreenState));
    }

    void Run()
    {
        CheckPhaseTimes();
        CheckStepLimits();
        CheckDirectionsOpen();
        if (m_cycle.cycle() == 0)
            return;
        const int n = m_cycle.directions();
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (ConflictFlag(m_block, i, j) != 0 || ConflictFlag(m_block, j, i) != 0)
                    CheckGreensApart(i, j);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j && ConflictFlag(m_block, i, j) != 0)
                    CheckIntergreens(i, j);
        for (int d = 0; d < n; ++d)
            CheckLengths(d);
    }

private:
    [[nodiscard]] Finding At(FindingKind kind, int second, int seconds) const
    {
        Finding f;
        f.kind = kind;
        f.ring = m_ring;
        f.program = m_programIndex;
        f.second = second % m_cycle.cycle();
        f.seconds = seconds;
        f.phase = m_cycle.SpanAt(f.second).phase;
        return f;
    }

    void CheckPhaseTimes()
    {
        const int maxPhase = ReadU16(m_block, project::kMaxPhase); // 0 states no limit
        for (int k = 0; k < PhaseCount(m_program); ++k) {
            const auto record = PhaseRecord(m_program, k);
            const int basic = ReadU16(record, phase::kBasicTime);
            const int minimum = ReadU16(record, phase::kMinTime);
            const auto add = [&](FindingKind kind, int limit) {
                Finding f{.kind = kind, .ring = m_ring, .program = m_programIndex, .phase = k};
                f.second = m_cycle.PhaseStart(k);
                f.seconds = basic;
                f.required = limit;
                f.actual = basic;
                m_findings.push_back(f);
            };
            if (basic < minimum)
                add(FindingKind::BasicUnderMinimum, minimum);
            if (maxPhase != 0 && basic > maxPhase)
                add(FindingKind::PhaseOverMaximum, maxPhase);
        }
    }

    // A step the controller cannot store would run other seconds on the street than every view
    // of the project shows.
    void CheckStepLimits()
    {
        ForEachTransition(m_block, m_program, [&](int k, int, const Transition& transition) {
            const int start = m_cycle.PhaseStart(k) + transition.basicDuration;
            for (const LongStep& step : LongSteps(transition)) {
                Finding f = At(FindingKind::LongTransitionStep, start + step.start, step.seconds);
                f.phase = k;
                f.firstDirection = step.direction;
                f.required = kMaxStepSeconds;
                f.actual = step.seconds;
                m_findings.push_back(f);
            }
        });
    }

    void CheckDirectionsOpen()
    {
        for (int d = 0; d < m_cycle.directions(); ++d) {
            bool open = false;
            for (int k = 0; k < PhaseCount(m_program) && !open; ++k) {
                const int t = PhaseRecord(m_program, k)[phase::kTemplate];
                open = t < kMaxTemplates && TemplateState(m_block, t, d) != 0;
            }
            if (!open)
                m_findings.push_back({.kind = FindingKind::DirectionNeverOpen,
                                      .ring = m_ring,
                                      .program = m_programIndex,
                                      .firstDirection = d});
        }
    }

    // Conflicting directions never have right of way in the same second.
    void CheckGreensApart(int i, int j)
    {
        const int cycle = m_cycle.cycle();
        for (const auto& a : m_greens[i]) {
            for (const auto& b : m_greens[j]) {
                if (Whole(a, cycle) || Whole(b, cycle)) {
                    const auto& part = Whole(a, cycle) ? b : a;
                    AddOverlap(i, j, part.start, part.end - part.start);
                    continue;
                }
                for (const int shift : {-cycle, 0, cycle}) {
                    const int from = std::max(a.start, b.start + shift);
                    const int to = std::min(a.end, b.end + shift);
                    if (from < to)
                        AddOverlap(i, j, from + cycle, to - from);
                }
            }
        }
    }

    void AddOverlap(int i, int j, int second, int seconds)
    {
        Finding f = At(FindingKind::ConflictingGreens, second, seconds);
        f.firstDirection = i;
        f.secondDirection = j;
        f.actual = seconds;
        m_findings.push_back(f);
    }

    // From the end of i's green to the start of j's, at least the conflict time [i][j].
    void CheckIntergreens(int i, int j)
    {
        const int cycle = m_cycle.cycle();
        const int required = ConflictTime(m_block, i, j);
        const auto& before = m_greens[i];
        if (before.empty() || Whole(before.front(), cycle))
            return; // i never ends its green, or j's green always overlaps it
        for (const auto& green : m_greens[j]) {
            if (Whole(green, cycle))
                continue;
            const int start = green.start % cycle;
            if (IsGreenState(m_cycle.SpanAt(start).states[i]))
                continue; // both have right of way: a conflict of its own
            int gap = std::numeric_limits<int>::max();
            for (const auto& run : before)
                gap = std::min(gap, ((start - run.end) % cycle + cycle) % cycle);
            if (gap >= required)
                continue;
            Finding f = gap > 0 ? At(FindingKind::ShortIntergreen, start - gap + cycle, gap)
                                : At(FindingKind::ShortIntergreen, start, 1);
            f.phase = m_cycle.SpanAt(start).phase;
            f.firstDirection = i;
            f.secondDirection = j;
            f.required = required;
            f.actual = gap;
            m_findings.push_back(f);
        }
    }

    void CheckLengths(int d)
    {
        const int cycle = m_cycle.cycle();
        const auto check = [&](const std::vector<StateRun>& runs, FindingKind kind, int minimum) {
            for (const auto& run : runs) {
                const int length = run.end - run.start;
                if (Whole(run, cycle) || length >= minimum)
                    continue;
                Finding f = At(kind, run.start, length);
                f.firstDirection = d;
                f.required = minimum;
                f.actual = length;
                m_findings.push_back(f);
            }
        };
        check(m_greens[d], FindingKind::ShortGreen, m_block[project::kMinGreen]);
        check(RunsOf(m_cycle, d, Red), FindingKind::ShortRed, m_block[project::kMinRed]);
    }

    const ProjectBlock& m_block;
    ConstBytes m_program;
    CycleStates m_cycle;
    int m_ring;
    int m_programIndex;
    std::vector<Finding>& m_findings;
    std::vector<std::vector<StateRun>> m_greens; // by direction
};

} // namespace

void CheckProgram(const ProjectBlock& block, ConstBytes program, int ring, int programIndex,
                  std::vector<Finding>& findings)
{
    ProgramCheck(block, program, ring, programIndex, findings).Run();
}
