/*
 * Turns the runner's per-ring activity into journal text. Each second it takes a snapshot of every
 * ring's work, program and phase, and of whether that ring's project enables phase records, then
 * compares it with the one before. Advance walks the seconds since its last call. It carries
 * m_last, m_snapshot and m_flashGeneration from one call to the next.
 */
#include "machine/EventRecorder.h"

// lib
#include "machine/ClockReplay.h"

// Qt
#include <QDateTime>

using namespace std::chrono;
using Work = RingActivity::Work;

namespace {

QString WorkText(Work work, int program)
{
    switch (work) {
    case Work::Program:
        // Programs are shown 1-based: program 0 is "программа 1".
        return QStringLiteral("программа %1").arg(program + 1);
    case Work::YellowFlashing:
        return QStringLiteral("ЖМ");
    case Work::SignalsOff:
        return QStringLiteral("ОС");
    case Work::AllRed:
        return QStringLiteral("КК");
    case Work::None:
        break;
    }
    // Reached for Work::None and for any value outside the enumeration.
    return QStringLiteral("нет программы");
}

bool SourceSet(const ProjectBlock* block, std::size_t source)
{
    // A ring without a running project counts as disabled; any nonzero byte enables the source.
    return block && (*block)[source] != 0;
}

} // namespace

QString JournalRecord(local_seconds when, const QString& text)
{
    // The local seconds are read as UTC so no zone shifts them: 86400 prints "02.01.1970 00:00:00
    // ".
    return QDateTime::fromSecsSinceEpoch(when.time_since_epoch().count(), Qt::UTC)
               .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss "))
           + text;
}

EventRecorder::EventRecorder(ProjectRunner& runner)
    : m_runner(runner)
{
}

std::vector<QString> EventRecorder::PowerOn(local_seconds now)
{
    // Returns at the first enabling ring, so there is at most one record however many rings enable
    // it.
    for (int ring = 0; ring < layout::kMaxRings; ++ring)
        if (SourceSet(m_runner.RunningBlock(ring), layout::project::kJournalPowerOn))
            return {JournalRecord(now, QStringLiteral("Включение питания"))};
    return {};
}

EventRecorder::Snapshot EventRecorder::SnapshotAt(local_seconds when)
{
    Snapshot snapshot;
    for (int ring = 0; ring < layout::kMaxRings; ++ring) {
        const auto& activity = m_runner.ActivityAt(ring, when);
        // Asking the runner for this second also refreshes the ring from flash when its blocks
        // changed.
        snapshot[ring] = {activity.work, activity.program, activity.moment.phase,
                          SourceSet(m_runner.RunningBlock(ring), layout::project::kJournalPhases)};
    }
    return snapshot;
}

void EventRecorder::Compare(const Snapshot& before, const Snapshot& after, local_seconds when,
                            std::vector<QString>& records) const
{
    for (int ring = 0; ring < layout::kMaxRings; ++ring) {
        const RingState& was = before[ring];
        const RingState& is = after[ring];
        // A ring that stopped has no project of its own any more: its last one decides.
        if (!(is.work == Work::None ? was.phasesSource : is.phasesSource))
            continue;
        // A change of work or program gives one program record and no phase record for that
        // second. A phase change is recorded only while the same program runs.
        if (was.work != is.work || (is.work == Work::Program && was.program != is.program))
            records.push_back(JournalRecord(when, QStringLiteral("Смена программы: кольцо %1, %2")
                                                      .arg(ring + 1)
                                                      .arg(WorkText(is.work, is.program))));
        else if (is.work == Work::Program && was.phase != is.phase)
            records.push_back(
                JournalRecord(when, QStringLiteral("Изменение ФАЗ: кольцо %1, программа "
                                                   "%2, фаза %3")
                                        .arg(ring + 1)
                                        .arg(is.program + 1)
                                        .arg(is.phase + 1)));
    }
}

std::vector<QString> EventRecorder::Advance(local_seconds now)
{
    std::vector<QString> records;
    const std::uint64_t generation = m_runner.flashGeneration();
    // The runner's generation is the sum over rings, so a write to any ring's blocks changes it.
    const bool flashChanged = generation != m_flashGeneration;
    // On the first call the snapshot only sets the starting point, and no records come out.
    if (!m_last)
        m_snapshot = SnapshotAt(now);
    else
        for (const auto when : SecondsToFollow(m_last, now)) {
            // The second already compared, once more only when the flash changed within it.
            if (when == *m_last && !flashChanged)
                continue;
            const auto snapshot = SnapshotAt(when);
            Compare(m_snapshot, snapshot, when, records);
            // Carried forward, so each visited second is compared with the one before it.
            m_snapshot = snapshot;
        }
    // Updated even when no second was visited, so the next call starts from here.
    m_last = now;
    m_flashGeneration = generation;
    return records;
}
