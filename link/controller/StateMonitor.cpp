/*
 * Polls the controller on a single-shot timer: each tick reads the clock when due, then the ring's
 * state and the lamp outputs, parsing the answers into one map and signalling what came back. The
 * timer restarts only when a poll ends, so the interval counts from that end. Start and Stop bump
 * an epoch, so a poll waiting inside a send learns of a stop or restart and sends nothing more.
 * CountAnswer carries the silent and slow status from poll to poll.
 */
#include "controller/StateMonitor.h"

// lib
#include "controller/CommandLink.h"
#include "qt/ByteView.h"
#include "qt/ClockText.h"

// Qt
#include <QElapsedTimer>

StateMonitor::StateMonitor(CommandLink& link, QObject* parent)
    : QObject(parent),
      m_link(link)
{
    // Single-shot, so a tick can never arrive while a poll still waits for its answers.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { PollState(); });
}

bool StateMonitor::Start()
{
    if (!m_link.OpenLink())
        return false;
    m_running = true;
    // A fresh start clears the silence count and the slow status, and reads the clock in the first
    // poll.
    m_unansweredPolls = 0;
    if (m_slow) {
        m_slow = false;
        emit linkSlowChanged(false);
    }
    m_clockKnown = false;
    m_readClock = true;
    ++m_epoch;
    // A poll that runs now starts the timer when it ends.
    if (!m_inPoll)
        m_timer.start();
    emit runningChanged(true);
    return true;
}

void StateMonitor::Stop()
{
    const bool wasRunning = m_running;
    m_running = false;
    ++m_epoch;
    m_timer.stop();
    if (wasRunning)
        emit runningChanged(false);
}

bool StateMonitor::Send(const QByteArray& command)
{
    QElapsedTimer took;
    took.start();
    if (!m_link.SendCommandRetry(command, kPollAttempts))
        return false;
    // An answer that took longer than one attempt's wait came during a later attempt. With a 500
    // ms wait, an answer after 700 ms marks the poll late. A wait of 0 never marks it.
    const int waitMs = m_link.attemptWaitMs();
    if (waitMs > 0 && took.elapsed() > waitMs)
        m_answerLate = true;
    return true;
}

bool StateMonitor::SendInto(const QByteArray& command)
{
    if (!Send(command))
        return false;
    const QByteArray answer = m_link.answerText();
    // The state and lines answers are merged into the same map, which is cleared at the start of
    // each poll.
    ParseAnswerMap(AsStringView(answer), m_answerMap);
    return true;
}

void StateMonitor::ReadClock()
{
    m_readClock = false;
    if (!Send(kClockCommand))
        return;
    const auto time = ParseClockText(QString::fromLatin1(m_link.answerText()).trimmed());
    // A clock answer that does not parse leaves the clock unknown, so it is asked again after the
    // next answered lines.
    if (!time)
        return;
    m_clockKnown = true;
    emit clockRead(*time);
}

void StateMonitor::PollState()
{
    m_timer.stop();
    // A tick reached through a nested event loop during a send returns here. The outer poll
    // restarts the timer when it ends.
    if (m_inPoll || !m_running)
        return;
    // Another command waits for its answer: this poll is skipped rather than sent in between.
    if (m_link.commandWaiting()) {
        m_timer.start();
        return;
    }
    m_inPoll = true;
    m_answerLate = false;
    const quint64 epoch = m_epoch;
    m_answerMap.clear();
    if (m_readClock)
        ReadClock();
    const bool stateAnswered =
        PollGoesOn(epoch) && SendInto("get state " + QByteArray::number(m_ring));
    if (PollGoesOn(epoch)) {
        const bool linesAnswered = SendInto("get lines");
        // A clock read that failed, or one from before a stale stretch, is read again once the
        // controller answers.
        if (!linesAnswered)
            m_clockKnown = false;
        else if (!m_clockKnown)
            m_readClock = true;
        if (linesAnswered)
            emit stateReceived();
        else if (PollGoesOn(epoch))
            emit pollUnanswered();
        // A poll cut short by a stop tells nothing about the controller.
        if (PollGoesOn(epoch))
            CountAnswer(stateAnswered || linesAnswered);
    }
    m_inPoll = false;
    // After a stop during this poll, m_running is false, and the timer stays off.
    if (m_running)
        m_timer.start();
}

void StateMonitor::CountAnswer(bool answered)
{
    if (answered) {
        m_unansweredPolls = 0;
        // Only answered polls change the slow status, so the status follows the last poll that got
        // an answer.
        if (m_answerLate != m_slow) {
            m_slow = m_answerLate;
            emit linkSlowChanged(m_slow);
        }
        if (m_silent) {
            m_silent = false;
            emit controllerAnswered();
        }
    } else if (++m_unansweredPolls == kSilentPolls && !m_silent) {
        m_silent = true;
        emit controllerSilent();
    }
}
