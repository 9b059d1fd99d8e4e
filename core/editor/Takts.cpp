/*
 * Computes the intermediate takt between a phase and its successor, and the steps each direction
 * goes through in it, then the long-step check and the cycle length built on that.
 * TransitionInputs reads the project block and both phase records once. Duration takes H as the
 * largest time that any direction or conflicting pair needs. ClosingSteps and OpeningSteps split
 * that H for each direction that changes, and PackSteps drops steps of 0 seconds. Green extra 1 is
 * read from the phase being entered; green extra 2 and the red extra come from the phase being
 * left.
 */
#include "editor/Takts.h"

// lib
#include "model/Programs.h"

// Std
#include <algorithm>

using namespace layout;

namespace {

// Everything one transition reads, gathered once.
class TransitionInputs {
public:
    TransitionInputs(const ProjectBlock& block, ConstBytes program, int from, int to)
        : m_block(block),
          m_from(PhaseRecord(program, from)),
          m_to(PhaseRecord(program, to)),
          m_fromTemplate(m_from[phase::kTemplate]),
          m_toTemplate(m_to[phase::kTemplate])
    {
    }

    [[nodiscard]] int directionCount() const
    {
        return UsableDirectionCount(m_block[project::kDirectionCount]);
    }
    [[nodiscard]] bool transport(int d) const
    {
        return DirectionRecord(m_block, d)[direction::kType] == 0;
    }
    // Any nonzero template state counts as open, but only state 1 takes part in conflict timing
    // (oneFrom, oneTo).
    [[nodiscard]] bool openFrom(int d) const { return state(m_fromTemplate, d) != 0; }
    [[nodiscard]] bool openTo(int d) const { return state(m_toTemplate, d) != 0; }
    [[nodiscard]] bool oneFrom(int d) const { return state(m_fromTemplate, d) == 1; }
    [[nodiscard]] bool oneTo(int d) const { return state(m_toTemplate, d) == 1; }
    [[nodiscard]] int g1(int d) const { return extra(m_to, d, phase::kGreenExtra1); }
    [[nodiscard]] int g2(int d) const { return extra(m_from, d, phase::kGreenExtra2); }
    [[nodiscard]] int rx(int d) const { return extra(m_from, d, phase::kRedExtra); }
    [[nodiscard]] bool conflict(int j, int k) const { return ConflictFlag(m_block, j, k) != 0; }
    [[nodiscard]] int conflictTime(int j, int k) const { return ConflictTime(m_block, j, k); }
    [[nodiscard]] int yellow() const { return m_block[project::kYellow]; }
    [[nodiscard]] int redYellow() const { return m_block[project::kRedYellow]; }
    [[nodiscard]] int flashingGreen() const { return m_block[project::kGreenFlashing]; }
    [[nodiscard]] bool greenFill() const { return m_block[project::kIntermediateFill] != 0; }
    [[nodiscard]] bool tramGreenTaktOff() const { return m_block[project::kTramGreenTakt] != 0; }
    [[nodiscard]] int basicDuration() const { return ReadU16(m_from, phase::kBasicTime); }

    // Conflict clearance of a closing direction: how long its conflicting successors need.
    [[nodiscard]] int clearance(int d) const
    {
        if (!oneFrom(d))
            return 0;
        // Takes the longest green extra 1 plus conflict time over every state-1 successor that
        // conflicts with d. A direction not in state 1 in the leaving phase needs none.
        int result = 0;
        for (int k = 0; k < directionCount(); ++k)
            if (oneTo(k) && conflict(d, k))
                result = std::max(result, g1(k) + conflictTime(d, k));
        return result;
    }

private:
    [[nodiscard]] std::uint8_t state(std::uint8_t templateIndex, int d) const
    {
        return templateIndex < kMaxTemplates ? TemplateState(m_block, templateIndex, d) : 0;
    }
    [[nodiscard]] static int extra(ConstBytes record, int d, std::size_t which)
    {
        return ExtraTimes(record, d)[which];
    }

    const ProjectBlock& m_block;
    ConstBytes m_from;
    ConstBytes m_to;
    std::uint8_t m_fromTemplate;
    std::uint8_t m_toTemplate;
};

int Duration(const TransitionInputs& in)
{
    const int n = in.directionCount();
    int h = 0;
    for (int d = 0; d < n; ++d) {
        // A closing direction needs green extra 2, flashing green and the red extra, plus yellow
        // if it is transport. An opening one needs green extra 1, plus red-yellow if it is
        // transport. Example: g2 3, flashing 3, red extra 0 and yellow 3 give 9.
        if (in.openFrom(d) && !in.openTo(d)) {
            const int common = in.g2(d) + in.flashingGreen() + in.rx(d);
            h = std::max(h, in.transport(d) ? common + in.yellow() : common);
        } else if (in.openTo(d) && !in.openFrom(d)) {
            h = std::max(h, in.transport(d) ? in.g1(d) + in.redYellow() : in.g1(d));
        }
    }
    // Each conflicting pair (state 1 leaving, state 1 entering) needs the leaving direction's
    // green extra 2 and flashing green, then the conflict time, then the entering one's green
    // extra 1.
    for (int j = 0; j < n; ++j) {
        if (!in.oneFrom(j))
            continue;
        for (int k = 0; k < n; ++k)
            if (in.oneTo(k) && in.conflict(j, k))
                h = std::max(h, in.g2(j) + in.flashingGreen() + in.g1(k) + in.conflictTime(j, k));
    }
    return h;
}

// Stores the steps in order, leaving out those of 0 seconds.
void PackSteps(DirectionSteps& steps, std::initializer_list<std::pair<std::uint8_t, int>> sequence)
{
    // Zero-second steps are dropped, so the steps stay packed from slot 0. Slots after the last
    // step keep what the array held.
    int slot = 0;
    for (const auto& [state, seconds] : sequence)
        if (seconds != 0 && slot < kStepsPerTransition)
            steps[slot++] = {state, seconds};
}

void ClosingSteps(const TransitionInputs& in, int d, int h, DirectionSteps& steps)
{
    const int y = in.yellow();
    const int fg = in.flashingGreen();
    const int c = in.clearance(d);
    if (in.transport(d)) {
        // With green fill, green absorbs the slack, and red lasts only the part of the clearance
        // that yellow does not cover. Example: H 12, yellow 3, flashing 3 and clearance 5 give red
        // 2 and green 4 (4+3+3+2=12).
        if (in.greenFill()) {
            const int l = std::max(c - y, 0);
            const int g = std::max(h - l - y - fg, 0);
            PackSteps(
                steps,
                {{kStateGreen, g}, {kStateFlashingGreen, fg}, {kStateYellow, y}, {kStateRed, l}});
        } else {
            // Without fill, green lasts green extra 2 and red takes the rest. Example: H 12 with
            // extra 2 gives 2, 3, 3, then red 4.
            const int e = in.g2(d);
            PackSteps(steps, {{kStateGreen, e},
                              {kStateFlashingGreen, fg},
                              {kStateYellow, y},
                              {kStateRed, h - y - fg - e}});
        }
        return;
    }
    if (in.greenFill()) {
        PackSteps(
            steps,
            {{kStateGreen, std::max(h - c - fg, 0)}, {kStateFlashingGreen, fg}, {kStateRed, c}});
    } else {
        const int e = in.g2(d);
        // A direction that is not transport has no yellow step. With the kTramGreenTakt byte set,
        // its flashing part is shown as plain green.
        const auto flashing = in.tramGreenTaktOff() ? kStateGreen : kStateFlashingGreen;
        PackSteps(steps, {{kStateGreen, e}, {flashing, fg}, {kStateRed, std::max(h - fg - e, 0)}});
    }
}

void OpeningSteps(const TransitionInputs& in, int d, int h, DirectionSteps& steps)
{
    const int g1 = in.g1(d);
    // Red comes first, so green extra 1 ends the transition, with red-yellow just before it for
    // transport.
    if (in.transport(d)) {
        const int ry = in.redYellow();
        PackSteps(
            steps,
            {{kStateRed, std::max(h - g1 - ry, 0)}, {kStateRedYellow, ry}, {kStateGreen, g1}});
    } else {
        PackSteps(steps, {{kStateRed, std::max(h - g1, 0)}, {kStateGreen, g1}});
    }
}

} // namespace

Transition ComputeTransition(const ProjectBlock& block, ConstBytes program, int from, int to)
{
    const TransitionInputs in(block, program, from, to);
    Transition result;
    result.duration = Duration(in);
    result.basicDuration = in.basicDuration();
    const int h = result.duration;
    for (int d = 0; d < in.directionCount(); ++d) {
        const bool openFrom = in.openFrom(d);
        const bool openTo = in.openTo(d);
        // basicState and steps are set only for usable directions; the rest keep their zero
        // defaults.
        result.basicState[d] = openFrom ? kStateGreen : kStateRed;
        auto& steps = result.steps[d];
        if (openFrom && !openTo)
            ClosingSteps(in, d, h, steps);
        else if (openTo && !openFrom)
            OpeningSteps(in, d, h, steps);
        else // unchanged: one step of the whole duration, kept even when it is 0
            steps[0] = {openFrom ? kStateGreen : kStateRed, h};
    }
    return result;
}

std::vector<LongStep> LongSteps(const Transition& transition)
{
    std::vector<LongStep> result;
    for (int d = 0; d < kMaxDirections; ++d) {
        // start sums the seconds of earlier steps, and unused zero slots add nothing. Example:
        // steps of 10 and 300 give one long step starting at 10.
        int start = 0;
        for (const TaktStep& step : transition.steps[d]) {
            if (step.seconds > kMaxStepSeconds)
                result.push_back({d, start, step.seconds});
            start += step.seconds;
        }
    }
    return result;
}

int CycleLength(const ProjectBlock& block, ConstBytes program)
{
    int total = 0;
    ForEachTransition(block, program, [&](int, int, const Transition& transition) {
        // Example: two phases with Тосн 20 and 30 and transitions of 6 and 8 seconds make 64.
        total += transition.basicDuration + transition.duration;
    });
    return total;
}
