#pragma once

// lib
#include "controller/StateView.h"

// Qt
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QTimer>

class CommandLink;

// The live state monitor: while it runs it asks the controller for the state of one ring and
// of the lamp outputs, 400 ms after the previous poll ended. The controller's clock is read in
// the first poll after a start, and again in the poll after the first one with the outputs that
// follows a poll without them or a failed clock read: in between, whoever shows the clock follows
// it locally.
class StateMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 400;
    // Polls in a row without any answer before the controller counts as silent.
    static constexpr int kSilentPolls = 3;
    // Attempts of each poll command. A slow link (a radio modem, a loaded network) answers after
    // one attempt's wait, during the next; the other commands of the link get their answers so
    // too, and the live view must not call such a controller silent.
    static constexpr int kPollAttempts = 3;

    explicit StateMonitor(CommandLink& link, QObject* parent = nullptr);

    // Opens the link and starts polling. False, and no polling, when the link did not open.
    bool Start();
    // Stops polling. A poll that is waiting for an answer sends nothing more and does not
    // start the timer again.
    void Stop();

    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool timerActive() const { return m_timer.isActive(); }
    [[nodiscard]] int ring() const { return m_ring; }
    void setRing(int ring) { m_ring = ring; }
    [[nodiscard]] const AnswerMap& answerMap() const { return m_answerMap; }

    // One tick of the timer: "get ds1390_time" when the clock is to be read, "get state RING",
    // then "get lines".
    void PollState();

    static constexpr const char* kClockCommand = "get ds1390_time";
    // "get state RING" and "get lines": the commands every poll sends.
    [[nodiscard]] static bool IsPollCommand(QByteArrayView command)
    {
        return command.startsWith("get state ") || command == "get lines";
    }

signals:
    // Polling started (true) or stopped (false), whoever started or stopped it.
    void runningChanged(bool running);
    // The controller's clock as read at the start of a poll.
    void clockRead(const QDateTime& controllerTime);
    // Both answers of a poll arrived; the answer map holds them.
    void stateReceived();
    // A poll ended without the lamp outputs: what was last shown may no longer be so.
    void pollUnanswered();
    // The controller has not answered kSilentPolls polls in a row.
    void controllerSilent();
    // The first answer after the controller was silent.
    void controllerAnswered();
    // The answers of a poll came late (after an attempt's wait), or came in time again.
    void linkSlowChanged(bool slow);

private:
    // True when the poll that started under `epoch` may send its next command.
    bool PollGoesOn(quint64 epoch) const { return m_running && epoch == m_epoch; }
    bool SendInto(const QByteArray& command);
    void ReadClock();
    void CountAnswer(bool answered);
    bool Send(const QByteArray& command);

    CommandLink& m_link;
    QTimer m_timer;
    AnswerMap m_answerMap;
    int m_ring = 1;
    bool m_running = false;
    bool m_inPoll = false;
    int m_unansweredPolls = 0;
    bool m_silent = false;
    bool m_slow = false;
    bool m_answerLate = false; // in the poll that runs
    bool m_clockKnown = false; // read since the start and since the last poll without outputs
    bool m_readClock = false; // in the next poll
    // Counts starts and stops, so that a poll learns of a stop (and restart) during its waits.
    quint64 m_epoch = 0;
};
