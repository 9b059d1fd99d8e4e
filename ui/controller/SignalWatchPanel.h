#pragma once

// lib
#include "controller/AnswerText.h"
#include "controller/SignalRecorder.h"

// Qt
#include <QDateTime>
#include <QWidget>

// Std
#include <functional>

class ProjectStore;
class QLabel;
class SignalHeadsView;

// What the street sees of the polled ring, beside the outputs list: its directions as signal
// heads, how long the phase has run, and "устарело" from the first poll without an answer until
// the next answer. Every answered poll goes into the signal recorder.
class SignalWatchPanel : public QWidget {
    Q_OBJECT
public:
    explicit SignalWatchPanel(const ProjectStore& store, QWidget* parent = nullptr);

    // The time the polls are recorded at: the PC's clock unless a test hands in the controller's.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // A poll of `ring` (1..4) answered with these "get state" and "get lines" fields.
    void ShowPoll(int ring, const AnswerMap& answer);
    // A poll without an answer.
    void ShowUnanswered();

    [[nodiscard]] SignalHeadsView* headsView() const { return m_heads; }
    [[nodiscard]] const heads::SignalRecorder& recorder() const { return m_recorder; }

private:
    [[nodiscard]] std::int64_t NowMs() const;

    const ProjectStore& m_store;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    heads::SignalRecorder m_recorder;
    SignalHeadsView* m_heads = nullptr;
    QLabel* m_phaseTime = nullptr;
};
