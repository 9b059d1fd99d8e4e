/*
 * Checks each second's lamp outputs against each running ring's conflict matrix and switches a
 * tripped ring to alarm flashing. GuardOf builds a per-ring Guard from the project block and
 * reuses it until the runner's ring generation changes. FindConflict reads that Guard against the
 * lit outputs, and the plan's lamps when the plans drive. Check then stops the ring through the
 * runner and, if the project asks for it, returns a journal record written by RecordText.
 */
#include "machine/ConflictMonitor.h"

// lib
#include "machine/EventRecorder.h"
#include "params/DirectionRules.h"

// Qt
#include <QStringList>

// Std
#include <algorithm>
#include <bit>

using namespace layout;

ConflictMonitor::ConflictMonitor(ProjectRunner& runner)
    : m_runner(runner)
{
}

const ConflictMonitor::Guard& ConflictMonitor::GuardOf(int ring, const ProjectBlock& block)
{
    // at() throws for a ring outside kMaxRings; the optional stays empty until a ring is first
    // checked.
    auto& guard = m_guards.at(static_cast<std::size_t>(ring));
    const std::uint64_t generation = m_runner.ringGeneration(ring);
    if (guard && guard->generation == generation)
        return *guard;
    // Rebuilt from scratch, so a reloaded project leaves no conflict bit or output index behind.
    guard = Guard{};
    guard->generation = generation;
    guard->directions = DirectionCount(block);
    guard->recordsAccidents = block[project::kJournalAccidents] != 0;
    for (int d = 0; d < guard->directions; ++d) {
        // The matrix is made symmetric here: a flag in either direction sets bit e of conflicts[d]
        // and bit d of conflicts[e].
        for (int e = 0; e < guard->directions; ++e)
            if (e != d && (ConflictFlag(block, d, e) != 0 || ConflictFlag(block, e, d) != 0))
                guard->conflicts[d] |= 1U << e;
        const auto record = DirectionRecord(block, d);
        // Lights one direction alone into blank outputs and keeps the lit positions as group × 3 +
        // colour; group 2, colour 1 gives 7.
        const auto outputsOf = [&record](std::uint8_t lamps) {
            LampOutputs lit{};
            LightDirection(record, lamps, lit);
            std::vector<int> indices;
            for (int group = 0; group < kMaxOutputGroups; ++group)
                for (int colour = 0; colour < 3; ++colour)
                    if (lit[std::size_t(group)][std::size_t(colour)])
                        indices.push_back(group * 3 + colour);
            return indices;
        };
        guard->greenOutputs[d] = outputsOf(kGreenLamp | kMayGo);
        guard->redOutputs[d] = outputsOf(kRedLamp);
        // A pedestrian's yellow output is its waiting indicator, no lamp that clears.
        if (!SlotsOfType(record[direction::kType]).waitingIndicator)
            guard->yellowOutputs[d] = outputsOf(kYellowLamp);
    }
    return *guard;
}

namespace {

// Splits a group × 3 + colour index back apart: 7 is group 2, colour 1.
bool Lit(const LampOutputs& outputs, int output)
{
    return outputs[std::size_t(output / 3)][std::size_t(output % 3)];
}

bool AnyLit(const std::vector<int>& indices, const LampOutputs& outputs)
{
    return std::any_of(indices.begin(), indices.end(),
                       [&outputs](int output) { return Lit(outputs, output); });
}

// The lit outputs among `indices` as the controller names them: group and colour letter.
void AddLitNames(const std::vector<int>& indices, const LampOutputs& outputs, QStringList& names)
{
    static const QString kLetters[] = {QStringLiteral("K"), QStringLiteral("Ж"),
                                       QStringLiteral("З")};
    for (const int output : indices)
        if (Lit(outputs, output))
            names << QString::number(output / 3 + 1) + kLetters[output % 3];
}

} // namespace

std::optional<ConflictMonitor::Conflict> ConflictMonitor::FindConflict(const Guard& guard,
                                                                       const LampOutputs& outputs,
                                                                       const RingLamps* lamps)
{
    std::uint32_t mayGo = 0;
    std::uint32_t yellow = 0;
    for (int d = 0; d < guard.directions; ++d) {
        // Without plan lamps (test or service mode), only a lit green output counts as right of
        // way.
        if ((lamps && (lamps->directions[d] & kMayGo)) || AnyLit(guard.greenOutputs[d], outputs))
            mayGo |= 1U << d;
        if (AnyLit(guard.yellowOutputs[d], outputs) && !AnyLit(guard.redOutputs[d], outputs))
            yellow |= 1U << d;
    }
    for (int d = 0; d < guard.directions; ++d) {
        if (!(mayGo & (1U << d)))
            continue;
        // Masks off d and every lower direction: for d = 2, (2U << 2) − 1 is 0b111, so only
        // directions 3 and up remain and each pair is tested once.
        const std::uint32_t later = ~((2U << d) - 1); // each pair once
        // countr_zero names the lowest conflicting direction, so the result is stable when several
        // conflict.
        if (const std::uint32_t against = guard.conflicts[d] & mayGo & later)
            return Conflict{d, std::countr_zero(against), false};
    }
    // Runs only after every green pair is clear, so a green-against-green conflict is reported
    // before a green-against-yellow one.
    for (int d = 0; d < guard.directions; ++d)
        if (const std::uint32_t against = guard.conflicts[d] & yellow & ~mayGo;
            (mayGo & (1U << d)) && against)
            return Conflict{d, std::countr_zero(against), true};
    return std::nullopt;
}

QString ConflictMonitor::RecordText(int ring, const Guard& guard, const Conflict& conflict,
                                    const LampOutputs& outputs)
{
    // A direction in a dark second of its flashing green lights nothing to name.
    QStringList lit;
    AddLitNames(guard.greenOutputs[conflict.first], outputs, lit);
    // For a green-against-yellow conflict, the second direction's yellow outputs are named, since
    // its greens are dark.
    AddLitNames(conflict.yellow ? guard.yellowOutputs[conflict.second]
                                : guard.greenOutputs[conflict.second],
                outputs, lit);
    return QStringLiteral("Авария: %1, кольцо %2, направления %3 и %4, выходы: %5")
        .arg(conflict.yellow ? QStringLiteral("зеленый при конфликтном желтом")
                             : QStringLiteral("конфликт зеленых"))
        .arg(ring + 1)
        .arg(conflict.first + 1)
        .arg(conflict.second + 1)
        .arg(lit.join(QStringLiteral(", ")));
}

std::vector<QString> ConflictMonitor::Check(std::chrono::local_seconds when,
                                            const LampOutputs& outputs, bool plansDrive)
{
    std::vector<QString> records;
    for (int ring = 0; ring < kMaxRings; ++ring) {
        const ProjectBlock* block = m_runner.RunningBlock(ring);
        // A ring already in alarm that second is skipped, so it trips and gets recorded once.
        if (!block || m_runner.ActivityAt(ring, when).alarm)
            continue;
        const Guard& guard = GuardOf(ring, *block);
        const RingLamps lamps = plansDrive ? m_runner.LampsAt(ring, when) : RingLamps{};
        const auto conflict = FindConflict(guard, outputs, plansDrive ? &lamps : nullptr);
        if (!conflict)
            continue;
        // The ring is switched even when its project keeps no accident records.
        m_runner.SwitchToAlarmFlashing(ring, when);
        if (guard.recordsAccidents)
            records.push_back(JournalRecord(when, RecordText(ring, guard, *conflict, outputs)));
    }
    return records;
}
