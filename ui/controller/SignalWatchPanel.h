#pragma once

// lib
#include "controller/AnswerText.h"
#include "controller/SignalRecorder.h"
#include "controller/TimingCheck.h"

// Qt
#include <QDateTime>
#include <QWidget>

// Std
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

class Dialogs;
class ProjectStore;
class QLabel;
class SignalHeadsView;
class SignalRecordView;

// What the street sees of the polled ring, beside the outputs list: its directions as signal
// heads, how long the phase has run, the controller's clock, "устарело" from the first poll
// without an answer until the next answer, and "наблюдение остановлено" once watching stops. Every
// poll goes into the signal recorder by the controller's clock, drawn as a strip chart under the
// heads and saved as CSV and PNG on "Сохранить запись…", and compared with the programs of the
// project: the steps that deviate are marked on the strip and summed up below it.
class SignalWatchPanel : public QWidget {
    Q_OBJECT
public:
    SignalWatchPanel(const ProjectStore& store, Dialogs& dialogs, QWidget* parent = nullptr);

    // The PC's clock, beside the controller's in the record: the PC's unless a test hands in its
    // own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Milliseconds of a steady clock, by which the controller's clock is followed between its
    // readings: the PC's unless a test hands in its own.
    void setSteadyClock(std::function<std::int64_t()> clock) { m_steadyClock = std::move(clock); }

    // The controller's clock as just read; from here on it is shown followed by the steady clock.
    void ShowControllerClock(const QDateTime& controllerTime);

    // A poll of `ring` (1..4) answered with these "get state" and "get lines" fields.
    void ShowPoll(int ring, const AnswerMap& answer);
    // A poll without an answer.
    void ShowUnanswered();
    // Watching starts: what an earlier watch found deviating is no longer shown.
    void ShowWatchStarted();
    // Watching stopped: nothing shown is live any more, and the record has a gap from here.
    void ShowWatchStopped();

    [[nodiscard]] SignalHeadsView* headsView() const { return m_heads; }
    [[nodiscard]] SignalRecordView* recordView() const { return m_recordView; }
    [[nodiscard]] const heads::SignalRecorder& recorder() const { return m_recorder; }
    // The polled ring's record against its programs, as of the last poll.
    [[nodiscard]] const heads::TimingCheck& timingCheck() const { return m_timingCheck; }

    // Asks where to, then writes the record as CSV there and the strip as PNG beside it.
    void SaveRecord();

private:
    // The controller's time as followed since its last reading, or the PC's before any reading;
    // milliseconds since 1970 of its plain date and time.
    [[nodiscard]] std::int64_t ControllerMs() const;
    [[nodiscard]] std::int64_t PcMs() const;
    [[nodiscard]] heads::PlannedSeconds PlannedOfProject() const;
    void ShowFollowedClock();
    void CompareWithProgram(int ring, std::int64_t now);

    [[nodiscard]] QStringList DirectionLabels(int ring, int directions) const;

    const ProjectStore& m_store;
    Dialogs& m_dialogs;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    std::function<std::int64_t()> m_steadyClock;
    // The controller's clock as last read, as a plain date and time, and the steady clock then.
    std::optional<QDateTime> m_controllerClock;
    std::int64_t m_controllerClockReadAt = 0;
    heads::SignalRecorder m_recorder;
    heads::TimingCheck m_timingCheck;
    int m_checkedRing = 0; // the ring m_timingCheck is of
    // When the present watch began: the program is compared with what it saw only.
    std::int64_t m_watchStartMs = std::numeric_limits<std::int64_t>::min();
    bool m_watchStartPending = false;
    SignalHeadsView* m_heads = nullptr;
    QLabel* m_phaseTime = nullptr;
    QLabel* m_controllerClockText = nullptr;
    SignalRecordView* m_recordView = nullptr;
    QLabel* m_timingSummary = nullptr;
};
