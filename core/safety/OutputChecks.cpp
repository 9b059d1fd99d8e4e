/*
 * Checks what the lamp outputs would show on the street, separate from the directions' logical
 * states. Each program output is an index into a bitset of three colours per output group.
 * ProgramOutputs precomputes, per direction, the outputs each state lights, which outputs show its
 * red, yellow and go, and its tram signal. Lit then gathers a span's lit outputs, including tram
 * lower signals. CheckProgramOutputs feeds spans through Stretches to report conflicting or dual
 * indications as runs. The ring and project checks look at the records only: missing red outputs,
 * groups beyond the hardware, and outputs held twice.
 */
#include "safety/OutputChecks.h"

// lib
#include "model/DirectionTypes.h"
#include "params/DirectionRules.h"
#include "safety/DirectionLamps.h"
#include "safety/Stretches.h"

// Std
#include <bit>
#include <bitset>
#include <map>
#include <optional>
#include <utility>

using namespace layout;

namespace {

// Three colour slots per group, addressed as (group - 1) * 3 + colour.
constexpr int kOutputCount = kMaxOutputGroups * 3;
using LitOutputs = std::bitset<kOutputCount>;

// Groups count from 1. Group 2 with colour 1 gives index 4. Bytes outside the range yield no
// index, so unassigned or invalid outputs never light or count.
std::optional<int> OutputIndex(int group, int colour)
{
    if (group < 1 || group > kMaxOutputGroups || colour > kColourGreen)
        return std::nullopt;
    return (group - 1) * 3 + colour;
}

void Light(int group, int colour, LitOutputs& lit)
{
    if (const auto index = OutputIndex(group, colour))
        lit.set(static_cast<std::size_t>(*index));
}

// The outputs that show a direction's lamps: what a monitor reads back from the street.
struct Wiring {
    std::vector<int> red;
    std::vector<int> yellow; // none for the pedestrian's waiting indicator
    std::vector<int> go; // the green slot, or every slot of an arrow
};

// An unknown type gives empty wiring. For arrow types every slot shows go. Otherwise slot 0 shows
// red and slot 2 shows go, and the remaining slots show yellow unless the type has a waiting
// indicator, in which case they are ignored.
Wiring WiringOf(ConstBytes record)
{
    Wiring wiring;
    const auto type = record[direction::kType];
    if (type >= direction_type::kCount)
        return wiring;
    const auto& typeSlots = SlotsOfType(type);
    for (int slot = 0; slot < kLampSlots; ++slot) {
        std::vector<int>* shows = typeSlots.arrow              ? &wiring.go
                                  : slot == 0                  ? &wiring.red
                                  : slot == 2                  ? &wiring.go
                                  : typeSlots.waitingIndicator ? nullptr
                                                               : &wiring.yellow;
        if (!shows)
            continue;
        for (const Output output : SlotOutputs(typeSlots, static_cast<LampSlot>(slot))) {
            const std::size_t at = OutputBytesOf(output).group;
            if (const auto index =
                    OutputIndex(record[at + direction::kGroup], record[at + direction::kColour]))
                shows->push_back(*index);
        }
    }
    return wiring;
}

bool AnyLit(const std::vector<int>& outputs, const LitOutputs& lit)
{
    for (const int output : outputs)
        if (lit.test(static_cast<std::size_t>(output)))
            return true;
    return false;
}

// The outputs each direction lights in each signal state, taken once for the program: a span
// then only gathers them.
class ProgramOutputs {
public:
    // TramSignalOf counts tram signals from 1. The stored value is shifted to 0-based, with -1 for
    // directions that have no lower signal.
    ProgramOutputs(const ProjectBlock& block, const CycleStates& cycle)
        : m_block(block),
          m_cycle(cycle)
    {
        for (int d = 0; d < cycle.directions(); ++d) {
            const auto record = DirectionRecord(block, d);
            m_wiring.push_back(WiringOf(record));
            auto& byState = m_litByState.emplace_back();
            for (std::uint8_t state = 0; state < kStates; ++state)
                ForEachLitOutput(record, LampsOfState(record[direction::kType], state),
                                 [&](int group, int colour) {
                                     if (const auto index = OutputIndex(group, colour))
                                         byState[state].push_back(*index);
                                 });
            if (SlotsOfType(record[direction::kType]).lowerSignal)
                m_tramSignal.push_back(TramSignalOf(block, d) - 1);
            else
                m_tramSignal.push_back(-1);
        }
    }

    // The outputs the directions light in a span.
    [[nodiscard]] LitOutputs Lit(const CycleSpan& span) const
    {
        LitOutputs lit;
        std::array<bool, kMaxTramSignals> tramMayGo{};
        for (int d = 0; d < m_cycle.directions(); ++d) {
            // A state byte beyond the tables is treated as red, so it lights the red outputs.
            const std::uint8_t state =
                span.states[d] < kStates ? span.states[d] : std::uint8_t(kStateRed);
            for (const int output : m_litByState[std::size_t(d)][state])
                lit.set(static_cast<std::size_t>(output));
            // The lower signal is not a direction. It lights when any direction sharing its tram
            // signal is in a green state.
            if (m_tramSignal[std::size_t(d)] >= 0 && IsGreenState(state))
                tramMayGo[static_cast<std::size_t>(m_tramSignal[std::size_t(d)])] = true;
        }
        for (int k = 0; k < kMaxTramSignals; ++k) {
            if (!tramMayGo[static_cast<std::size_t>(k)])
                continue;
            const auto record = TramLowerSignalRecord(m_block, k);
            for (const Output output : {Output::Lower1, Output::Lower2}) {
                const std::size_t at = OutputBytesOf(output).group;
                Light(record[at + direction::kGroup], record[at + direction::kColour], lit);
            }
        }
        return lit;
    }

    [[nodiscard]] const Wiring& wiring(int d) const { return m_wiring[std::size_t(d)]; }

private:
    // The per-state tables cover states 0 through kStateYellow. Anything above is mapped to red in
    // Lit.
    static constexpr std::uint8_t kStates = kStateYellow + 1;

    // Only references are held, so the block and cycle must outlive the object. Here it lives only
    // inside CheckProgramOutputs.
    const ProjectBlock& m_block;
    const CycleStates& m_cycle;
    std::vector<Wiring> m_wiring;
    std::vector<std::array<std::vector<int>, kStates>> m_litByState;
    std::vector<int> m_tramSignal; // 0-based, -1 for a direction of no tram signal
};

// The run start is folded into the cycle, and the phase is taken from the span at that second.
// Both seconds and actual hold the run length.
Finding Stretch(FindingKind kind, const CycleStates& cycle, ProgramPlace place, StateRun run)
{
    Finding f{.kind = kind, .ring = place.ring, .program = place.program};
    f.second = run.start % cycle.cycle();
    f.seconds = run.length();
    f.phase = cycle.SpanAt(f.second).phase;
    f.actual = run.length();
    return f;
}

// A lamp of a direction that lights together with its green.
enum DualLamp { kDualRed = 0, kDualYellow = 1 };

} // namespace

void CheckProgramOutputs(const ProjectBlock& block, const CycleStates& cycle,
                         const std::array<std::uint32_t, kMaxDirections>& conflicts,
                         const std::vector<std::uint32_t>& greens, ProgramPlace place,
                         std::vector<Finding>& findings)
{
    const ProgramOutputs outputs(block, cycle);
    Stretches goTogether(cycle.cycle());
    Stretches dual(cycle.cycle());
    const auto& spans = cycle.spans();
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const LitOutputs lit = outputs.Lit(spans[k]);
        std::uint32_t go = 0;
        for (int d = 0; d < cycle.directions(); ++d) {
            const Wiring& wiring = outputs.wiring(d);
            // Only directions whose go outputs are lit can take part in either finding.
            if (!AnyLit(wiring.go, lit))
                continue;
            go |= 1U << d;
            if (AnyLit(wiring.red, lit))
                dual.Add(d * 2 + kDualRed, spans[k]);
            if (AnyLit(wiring.yellow, lit))
                dual.Add(d * 2 + kDualYellow, spans[k]);
        }
        for (std::uint32_t rest = go; rest != 0; rest &= rest - 1) {
            const int i = std::countr_zero(rest);
            // Bits 0..i are cleared so each conflicting pair is visited once, with i < j. For i =
            // 2 the mask (2U << 2) - 1 clears bits 0–2.
            std::uint32_t met = conflicts[std::size_t(i)] & go & ~((2U << i) - 1);
            for (; met != 0; met &= met - 1) {
                const int j = std::countr_zero(met);
                const std::uint32_t pair = (1U << i) | (1U << j);
                // Pairs whose states are both green are left to the ConflictingGreens check, so
                // one cause is not reported twice.
                if ((greens[k] & pair) != pair) // both going by their states is another finding
                    goTogether.Add(PairKey(i, j), spans[k]);
            }
        }
    }
    // Stretches joins consecutive spans of one key into runs. The key is decoded as i = key /
    // kMaxDirections and j = key % kMaxDirections.
    goTogether.ForEach([&](int key, const StateRun& run) {
        Finding f = Stretch(FindingKind::ConflictingOutputs, cycle, place, run);
        f.firstDirection = key / kMaxDirections;
        f.secondDirection = key % kMaxDirections;
        findings.push_back(f);
    });
    dual.ForEach([&](int key, const StateRun& run) {
        Finding f = Stretch(FindingKind::DualIndication, cycle, place, run);
        f.firstDirection = key / 2;
        f.colour = key % 2 == kDualRed ? kColourRed : kColourYellow;
        findings.push_back(f);
    });
}

// Checks one ring's records, independent of any program.
void CheckRingOutputs(const ProjectBlock& block, int ring, int groups,
                      std::vector<Finding>& findings)
{
    const int count = DirectionCount(block);
    for (int d = 0; d < count; ++d) {
        const auto record = DirectionRecord(block, d);
        const auto type = record[direction::kType];
        const bool signal = type == direction_type::kTransport
                            || type == direction_type::kPedestrian
                            || type == direction_type::kReverse;
        const Wiring wiring = WiringOf(record);
        // A direction without any output shows nothing on the street that could fail.
        if (signal && wiring.red.empty() && (!wiring.go.empty() || !wiring.yellow.empty()))
            findings.push_back(
                {.kind = FindingKind::NoRedOutput, .ring = ring, .firstDirection = d});
    }
    // Any driven output whose group exceeds the controller's `groups` is reported, with `groups`
    // stored in required.
    for (const DrivenOutput& output : DrivenOutputs(block))
        if (output.group > groups)
            findings.push_back({.kind = FindingKind::GroupBeyondHardware,
                                .ring = ring,
                                .firstDirection = output.direction,
                                .required = groups,
                                .group = output.group,
                                .colour = output.colour,
                                .owners = output.owner + ", " + output.slot});
}

// The map keeps the first holder of each (group, colour). try_emplace never replaces it, so with
// three holders both later ones are reported against the first. A duplicate inside one ring gives
// otherRing equal to ring.
void CheckOutputsAssignedTwice(const std::vector<RingOutputs>& rings,
                               std::vector<Finding>& findings)
{
    std::map<std::pair<int, int>, std::pair<const RingOutputs*, DrivenOutput>> first;
    const auto place = [](const RingOutputs& ring, const DrivenOutput& output) {
        return "кольцо " + std::to_string(ring.ring + 1) + ", " + output.owner + ", " + output.slot;
    };
    for (const RingOutputs& ring : rings) {
        for (DrivenOutput& output : AssignedOutputs(*ring.project)) {
            const auto [holder, added] =
                first.try_emplace({output.group, output.colour}, &ring, output);
            if (added)
                continue;
            const auto& [firstRing, firstOutput] = holder->second;
            // A clash is dropped only when neither ring is checked. One checked side is enough to
            // report it.
            if (!firstRing->checked && !ring.checked)
                continue;
            findings.push_back(
                {.kind = FindingKind::OutputTwice,
                 .ring = firstRing->ring,
                 .firstDirection = firstOutput.direction,
                 .secondDirection = output.direction,
                 .otherRing = ring.ring,
                 .group = output.group,
                 .colour = output.colour,
                 .owners = place(*firstRing, firstOutput) + "; " + place(ring, output)});
        }
    }
}
