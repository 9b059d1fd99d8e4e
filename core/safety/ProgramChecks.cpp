#include "safety/ProgramChecks.h"

// lib
#include "editor/Takts.h"
#include "model/DirectionTypes.h"
#include "model/Programs.h"
#include "safety/CycleStates.h"
#include "safety/OutputChecks.h"
#include "safety/Stretches.h"

// Std
#include <algorithm>
#include <bit>
#include <optional>

using namespace layout;

namespace {

// The least yellow of a vehicle signal: the Russian standard ГОСТ Р 52289 and the US MUTCD
// both set it at 3 s, whatever the project's own yellow time says.
constexpr int kLeastYellow = 3;

bool Red(std::uint8_t state)
{
    return state == kStateRed || state == kStateRedYellow;
}

bool Yellow(std::uint8_t state)
{
    return state == kStateYellow;
}

bool Vehicle(std::uint8_t type)
{
    return type == direction_type::kTransport || type == direction_type::kReverse;
}

// The directions whose state `inState` accepts in a span, one bit each.
template <typename Predicate>
std::uint32_t MaskOf(const CycleSpan& span, int directions, Predicate inState)
{
    std::uint32_t mask = 0;
    for (int d = 0; d < directions; ++d)
        if (inState(span.states[d]))
            mask |= 1U << d;
    return mask;
}

// Calls visit(d) for every bit d of a mask, lowest first.
template <typename Visit>
void ForEachBit(std::uint32_t mask, Visit visit)
{
    for (; mask != 0; mask &= mask - 1)
        visit(std::countr_zero(mask));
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
        const int n = m_cycle.directions();
        for (int i = 0; i < n; ++i) {
            m_greens.push_back(RunsOf(m_cycle, i, IsGreenState));
            for (int j = 0; j < n; ++j) {
                if (i == j || ConflictFlag(m_block, i, j) == 0)
                    continue;
                m_conflicts[i] |= 1U << j;
                m_conflicts[j] |= 1U << i;
                m_flaggedTo[j] |= 1U << i;
            }
        }
        for (const CycleSpan& span : m_cycle.spans()) {
            m_greenMasks.push_back(MaskOf(span, n, IsGreenState));
            m_yellowMasks.push_back(MaskOf(span, n, Yellow));
        }
    }

    void Run()
    {
        CheckPhaseTimes();
        CheckStepLimits();
        CheckDirectionsOpen();
        if (m_cycle.cycle() == 0)
            return;
        CheckGreensApart();
        CheckIntergreens();
        for (int d = 0; d < m_cycle.directions(); ++d)
            CheckLengths(d);
        CheckGreenDuringYellow();
        CheckProgramOutputs(m_block, m_cycle, m_conflicts, m_greenMasks,
                            {.ring = m_ring, .program = m_programIndex}, m_findings);
        for (int d = 0; d < m_cycle.directions(); ++d)
            if (Vehicle(DirectionRecord(m_block, d)[direction::kType]))
                CheckVehicleFloors(d);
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

    // Calls visit(i, j, span) for every span in which direction i of `from` meets a direction
    // j of `against(i)` (each pair once when `once`).
    template <typename Visit>
    void ForEachMeeting(const std::vector<std::uint32_t>& from,
                        const std::vector<std::uint32_t>& against, bool once, Visit visit) const
    {
        const auto& spans = m_cycle.spans();
        for (std::size_t k = 0; k < spans.size(); ++k)
            ForEachBit(from[k], [&](int i) {
                std::uint32_t met = m_conflicts[i] & against[k];
                if (once)
                    met &= ~((2U << i) - 1);
                ForEachBit(met, [&](int j) { visit(i, j, spans[k]); });
            });
    }

    // Conflicting directions never have right of way in the same second.
    void CheckGreensApart()
    {
        AddMeetings(FindingKind::ConflictingGreens, m_greenMasks, m_greenMasks, true);
    }

    // A direction turns green only once every conflicting direction's yellow has ended.
    void CheckGreenDuringYellow()
    {
        AddMeetings(FindingKind::GreenDuringYellow, m_yellowMasks, m_greenMasks, false);
    }

    // One finding for each run of seconds in which a pair of conflicting directions meets.
    void AddMeetings(FindingKind kind, const std::vector<std::uint32_t>& from,
                     const std::vector<std::uint32_t>& against, bool once)
    {
        Stretches meetings(m_cycle.cycle());
        ForEachMeeting(from, against, once, [&](int i, int j, const CycleSpan& span) {
            meetings.Add(PairKey(i, j), span);
        });
        meetings.ForEach([&](int key, const StateRun& run) {
            Finding f = At(kind, run.start, run.length());
            f.firstDirection = key / kMaxDirections;
            f.secondDirection = key % kMaxDirections;
            f.actual = run.length();
            m_findings.push_back(f);
        });
    }

    // From the end of i's green to the start of j's, at least the conflict time [i][j]: one
    // sweep over the spans after a first one that finds each direction's last green end
    // before the wrap.
    void CheckIntergreens()
    {
        const auto& spans = m_cycle.spans();
        const int cycle = m_cycle.cycle();
        std::array<std::optional<int>, kMaxDirections> lastEnd{};
        const auto sweep = [&](int offset, auto onStart) {
            for (std::size_t k = 0; k < spans.size(); ++k) {
                const std::uint32_t before = m_greenMasks[(k + spans.size() - 1) % spans.size()];
                const std::uint32_t now = m_greenMasks[k];
                ForEachBit(before & ~now, [&](int d) { lastEnd[d] = spans[k].start + offset; });
                ForEachBit(now & ~before, [&](int j) { onStart(j, k); });
            }
        };
        sweep(-cycle, [](int, std::size_t) {});
        std::vector<Finding> found;
        sweep(0, [&](int j, std::size_t k) {
            const CycleSpan& span = spans[k];
            ForEachBit(m_flaggedTo[j] & ~m_greenMasks[k], [&](int i) {
                if (!lastEnd[i])
                    return; // i never ends its green
                const int gap = span.start - *lastEnd[i];
                const int required = ConflictTime(m_block, i, j);
                if (gap >= required)
                    return;
                Finding f = gap > 0
                                ? At(FindingKind::ShortIntergreen, span.start - gap + cycle, gap)
                                : At(FindingKind::ShortIntergreen, span.start, 1);
                f.phase = span.phase;
                f.firstDirection = i;
                f.secondDirection = j;
                f.required = required;
                f.actual = gap;
                found.push_back(f);
            });
        });
        std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
            return PairKey(a.firstDirection, a.secondDirection)
                   < PairKey(b.firstDirection, b.secondDirection);
        });
        m_findings.insert(m_findings.end(), found.begin(), found.end());
    }

    void CheckLengths(int d)
    {
        const int cycle = m_cycle.cycle();
        const auto check = [&](const std::vector<StateRun>& runs, FindingKind kind, int minimum) {
            for (const auto& run : runs) {
                if (Whole(run, cycle) || run.length() >= minimum)
                    continue;
                Finding f = At(kind, run.start, run.length());
                f.firstDirection = d;
                f.required = minimum;
                f.actual = run.length();
                m_findings.push_back(f);
            }
        };
        check(m_greens[d], FindingKind::ShortGreen, m_block[project::kMinGreen]);
        check(RunsOf(m_cycle, d, Red), FindingKind::ShortRed, m_block[project::kMinRed]);
    }

    // A vehicle green ends in a yellow of at least kLeastYellow.
    void CheckVehicleFloors(int d)
    {
        const int cycle = m_cycle.cycle();
        for (const auto& run : RunsOf(m_cycle, d, Yellow)) {
            if (Whole(run, cycle) || run.length() >= kLeastYellow)
                continue;
            Finding f = At(FindingKind::ShortYellow, run.start, run.length());
            f.firstDirection = d;
            f.required = kLeastYellow;
            f.actual = run.length();
            m_findings.push_back(f);
        }
        for (const auto& run : m_greens[d]) {
            if (Whole(run, cycle) || Yellow(m_cycle.SpanAt(run.end).states[d]))
                continue;
            Finding f = At(FindingKind::GreenWithoutYellow, run.end - 1, 1);
            f.firstDirection = d;
            m_findings.push_back(f);
        }
    }

    const ProjectBlock& m_block;
    ConstBytes m_program;
    CycleStates m_cycle;
    int m_ring;
    int m_programIndex;
    std::vector<Finding>& m_findings;
    std::vector<std::vector<StateRun>> m_greens; // by direction
    // Bit j of m_conflicts[i]: a conflict flag from i to j or from j to i.
    std::array<std::uint32_t, kMaxDirections> m_conflicts{};
    // Bit i of m_flaggedTo[j]: the flag from i to j, which sizes the intergreen to j.
    std::array<std::uint32_t, kMaxDirections> m_flaggedTo{};
    // By span: the directions with right of way, those showing yellow.
    std::vector<std::uint32_t> m_greenMasks;
    std::vector<std::uint32_t> m_yellowMasks;
};

} // namespace

void CheckProgram(const ProjectBlock& block, ConstBytes program, int ring, int programIndex,
                  std::vector<Finding>& findings)
{
    ProgramCheck(block, program, ring, programIndex, findings).Run();
}
