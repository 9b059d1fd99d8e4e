#pragma once

// lib
#include "machine/ConflictMonitor.h"
#include "machine/EmulatorClock.h"
#include "machine/EmulatorFlash.h"
#include "machine/EventRecorder.h"
#include "machine/LampOutputs.h"
#include "machine/ProjectRunner.h"

// Qt
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Std
#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The traffic-light controller as the configurator sees it: one command text in, one answer text
// out ("SUCCESS:" and the result, or an error text without the marker). Keeps the flash of four
// rings, the journal and the clock, runs the project in the flash by that clock, and watches
// the outputs it drives with its conflict monitor.
class ControllerModel {
public:
    enum class Protocol { RingAware, Older };
    struct Settings {
        Protocol protocol = Protocol::RingAware;
        int rings = 4; // 4 answers "get ver"; 1 does not
        int journalRecords = 10; // records in the journal at start
    };

    static constexpr int kMaxPacketBytes = 1024;
    // The longest command line: a flash write of the largest packet as hex text, with room for
    // the command's name, address and count.
    static constexpr qsizetype kMaxCommandLength = 2 * kMaxPacketBytes + 64;
    static constexpr const char* kLineTooLongAnswer = "ERROR: line too long";

    explicit ControllerModel(const Settings& settings);

    // The answer to one command line (without its line ending).
    [[nodiscard]] QByteArray Execute(const QByteArray& command);

    [[nodiscard]] EmulatorFlash& flash() { return m_run->flash; }
    [[nodiscard]] const EmulatorFlash& flash() const { return m_run->flash; }
    [[nodiscard]] EmulatorClock& clock() { return m_clock; }
    // Starts the run with the flash in place: the power-on event of the journal; the rings the
    // conflict monitor switched to flashing run their plans again.
    void PowerOn();
    // Checks the outputs of every second up to the clock's present time with the conflict
    // monitor and writes the journal events; every command does it first, and the program calls
    // it every second so that no event waits for a command.
    void FollowClock();
    // Every command received is written to the file, one per line.
    bool AttachLog(const QString& path, QString* error);
    // Output groups: 8 per block, the extension blocks read from ring 1 in the flash.
    [[nodiscard]] int groupCount() const;
    [[nodiscard]] bool testMode() const { return m_testMode; }
    // A phase of every program delayed or skipped from now on, for tests of what watches the run.
    void setPhaseFault(const PhaseFault& fault) { m_run->runner.setPhaseFault(fault); }

    // The journal holds exactly these records (Windows-1251 text), read from the first.
    void SetJournal(std::deque<QByteArray> records);
    // The position (from 1) of the record that the next "event get" answers.
    [[nodiscard]] std::size_t nextJournalRecord() const { return m_journalCursor + 1; }
    // A burnt lamp: its output still switches, but the measurements find neither current nor
    // voltage there. Colour as in LampOutputs.
    void BreakLamp(int group, int colour);

private:
    enum class Light { None, Flashing, Off };
    enum Colour { kRed, kYellow, kGreen };

    QByteArray Get(const QList<QByteArray>& words);
    QByteArray Set(const QList<QByteArray>& words);
    QByteArray Channel(const QList<QByteArray>& words);
    QByteArray LightMode(const QList<QByteArray>& words);
    QByteArray Event(const QList<QByteArray>& words);
    QByteArray FlashWrite(const QList<QByteArray>& words, bool older, EmulatorFlash::Region region);
    QByteArray FlashRead(const QList<QByteArray>& words, bool older, EmulatorFlash::Region region);
    QByteArray State(int ring);
    QByteArray Lines();
    QByteArray Measurement(Colour colour);
    // Test mode, then a forced service mode, then the running project decide; a ring the
    // conflict monitor switched to flashing overrides them all in its outputs.
    [[nodiscard]] LampOutputs Outputs(std::chrono::local_seconds when);
    void AddToJournal(const std::vector<QString>& records);

    Settings m_settings;
    std::unique_ptr<QFile> m_log;
    std::deque<QByteArray> m_journal; // Windows-1251 text
    std::size_t m_journalCursor = 0;
    bool m_testMode = false;
    LampOutputs m_testOutputs{};
    LampOutputs m_brokenLamps{};
    Light m_light = Light::None;
    EmulatorClock m_clock;
    std::optional<std::chrono::local_seconds> m_followed; // the clock's time at the last follow
    // What decides the outputs of a second: the flash, the commands that switch test mode,
    // single outputs or the service modes, and the monitor's alarms. The monitor checks a second
    // again, and the outputs are made again, only when one of them has changed.
    struct Watched {
        std::chrono::local_seconds second;
        std::uint64_t flashGeneration = 0;
        std::uint64_t serviceChanges = 0;
        std::uint64_t alarmChanges = 0;
        bool operator==(const Watched&) const = default;
    };
    [[nodiscard]] Watched WatchedAt(std::chrono::local_seconds when) const;
    std::uint64_t m_serviceChanges = 0;
    std::optional<Watched> m_watched; // the last second the monitor checked
    std::uint64_t m_latchedAlarms = 0; // the runner's alarm changes last written to the latch
    std::optional<std::pair<Watched, LampOutputs>> m_outputs; // the outputs last made
    // The flash and what runs from it refer to each other; kept on the heap together, so that
    // the model can be moved.
    struct RunningFlash {
        EmulatorFlash flash;
        ProjectRunner runner{flash};
        EventRecorder recorder{runner};
        ConflictMonitor monitor{runner};
    };
    std::unique_ptr<RunningFlash> m_run = std::make_unique<RunningFlash>();
};
