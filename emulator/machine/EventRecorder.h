#pragma once

// lib
#include "machine/ProjectRunner.h"

// Qt
#include <QString>

// Std
#include <array>
#include <chrono>
#include <optional>
#include <vector>

// A journal record: the time "dd.MM.yyyy HH:mm:ss" and the text.
[[nodiscard]] QString JournalRecord(std::chrono::local_seconds when, const QString& text);

// Writes the journal events of the running project as the clock goes on: the power on, and
// every change of program (or special mode) and of phase of each ring, each at the second it
// happened, for the journal sources the project enables ("Включение питания" for the power on,
// "Изменение ФАЗ" for programs and phases). The caller turns the records into the controller's
// code page.
class EventRecorder {
public:
    explicit EventRecorder(ProjectRunner& runner);

    // The power-on record, when a running ring's project enables it.
    [[nodiscard]] std::vector<QString> PowerOn(std::chrono::local_seconds now);

    // The changes since the last call, second by second; a change of the flash within the same
    // second is seen too. The first call only notes where the rings stand. Seconds are visited
    // as SecondsToFollow says: what changed across a jump of the clock is recorded at the new
    // time.
    [[nodiscard]] std::vector<QString> Advance(std::chrono::local_seconds now);

private:
    struct RingState {
        RingActivity::Work work = RingActivity::Work::None;
        int program = 0;
        int phase = 0;
        bool phasesSource = false; // the ring's project records phases and programs
    };
    using Snapshot = std::array<RingState, layout::kMaxRings>;

    Snapshot SnapshotAt(std::chrono::local_seconds when);
    void Compare(const Snapshot& before, const Snapshot& after, std::chrono::local_seconds when,
                 std::vector<QString>& records) const;

    ProjectRunner& m_runner;
    std::optional<std::chrono::local_seconds> m_last;
    std::uint64_t m_flashGeneration = 0; // when the last snapshot was taken
    Snapshot m_snapshot{};
};
