#include "machine/ConflictMonitor.h"

// lib
#include "machine/EventRecorder.h"
#include "params/DirectionRules.h"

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
    auto& guard = m_guards.at(static_cast<std::size_t>(ring));
    const std::uint64_t generation = m_runner.ringGeneration(ring);
    if (guard && guard->generation == generation)
        return *guard;
    guard = Guard{};
    guard->generation = generation;
    guard->directions = DirectionCount(block);
    guard->recordsAccidents = block[project::kJournalAccidents] != 0;
    for (int d = 0; d < guard->directions; ++d) {
        for (int e = 0; e < guard->directions; ++e)
            if (e != d && (ConflictFlag(block, d, e) != 0 || ConflictFlag(block, e, d) != 0))
                guard->conflicts[d] |= 1U << e;
        LampOutputs green{};
        LightDirection(DirectionRecord(block, d), kGreenLamp | kMayGo, green);
        for (int group = 0; group < kMaxOutputGroups; ++group)
            for (int colour = 0; colour < 3; ++colour)
                if (green[std::size_t(group)][std::size_t(colour)])
                    guard->greenOutputs[d].push_back(group * 3 + colour);
    }
    return *guard;
}

std::optional<ConflictMonitor::Conflict> ConflictMonitor::FindConflict(const Guard& guard,
                                                                       const LampOutputs& outputs,
                                                                       const RingLamps* lamps)
{
    const auto lit = [&outputs](int output) {
        return outputs[std::size_t(output / 3)][std::size_t(output % 3)];
    };
    std::uint32_t mayGo = 0;
    for (int d = 0; d < guard.directions; ++d) {
        const auto& green = guard.greenOutputs[d];
        if ((lamps && (lamps->directions[d] & kMayGo))
            || std::any_of(green.begin(), green.end(), lit))
            mayGo |= 1U << d;
    }
    for (int d = 0; d < guard.directions; ++d) {
        if (!(mayGo & (1U << d)))
            continue;
        const std::uint32_t later = ~((2U << d) - 1); // each pair once
        if (const std::uint32_t against = guard.conflicts[d] & mayGo & later)
            return Conflict{d, std::countr_zero(against)};
    }
    return std::nullopt;
}

std::vector<QString> ConflictMonitor::Check(std::chrono::local_seconds when,
                                            const LampOutputs& outputs, bool plansDrive)
{
    std::vector<QString> records;
    for (int ring = 0; ring < kMaxRings; ++ring) {
        const ProjectBlock* block = m_runner.RunningBlock(ring);
        if (!block || m_runner.ActivityAt(ring, when).alarm)
            continue;
        const Guard& guard = GuardOf(ring, *block);
        const RingLamps lamps = plansDrive ? m_runner.LampsAt(ring, when) : RingLamps{};
        const auto conflict = FindConflict(guard, outputs, plansDrive ? &lamps : nullptr);
        if (!conflict)
            continue;
        m_runner.SwitchToAlarmFlashing(ring, when);
        if (guard.recordsAccidents)
            records.push_back(JournalRecord(
                when, QStringLiteral("Авария: конфликт зеленых, кольцо %1, направления %2 и %3")
                          .arg(ring + 1)
                          .arg(conflict->first + 1)
                          .arg(conflict->second + 1)));
    }
    return records;
}
