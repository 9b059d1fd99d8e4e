#pragma once

// lib
#include "service/EventPause.h"
#include "service/ServiceFrame.h"

// Qt
#include <QObject>
#include <QString>

class CommandLink;

// Test mode: the controller is put into test mode, then single lamp outputs are switched on and
// off by hand, each switch-on of a red or green output followed by a check of the lamp's current
// or voltage. Also the forced service modes ЖМ and ОС.
class TestMode : public QObject {
    Q_OBJECT
public:
    enum class Colour { Red, Yellow, Green };
    enum class ForcedMode { Flashing, Off, Cancel };

    static constexpr int kAttempts = 5;
    static constexpr int kForcedModeAttempts = 2;
    // After an output is switched on: a short pause, then a long one before the lamp is measured.
    static constexpr int kSwitchPauseMs = 100;
    static constexpr int kMeasurePauseMs = 1000;

    TestMode(CommandLink& link, ServiceFrame& frame, QObject* parent = nullptr);

    void setLink(CommandLink& link) { m_link = &link; }
    void setPause(Pause pause) { m_pause = std::move(pause); }

    // The program's side of test mode: set when the controller confirmed "set test on".
    [[nodiscard]] bool testMode() const { return m_testMode; }
    [[nodiscard]] bool outputCheckRunning() const { return m_checkRunning; }

    // "set test on" after the monitor has stopped and the link has opened.
    CommandOutcome SwitchTestModeOn();
    // "set test off"; the flag is cleared only when the controller confirms.
    CommandOutcome SwitchTestModeOff();
    // Group 1..N and colour: switches the output on and checks the lamp; only in test mode. The
    // results arrive through resultsCleared and resultLine.
    void SwitchOutputOn(int group, Colour colour);
    // Switches the output off, in test mode or not.
    CommandOutcome SwitchOutputOff(int group, Colour colour);
    // "light YF", "light OS" or "light undo"; the outcome goes to the status line.
    void SetForcedMode(ForcedMode mode);

    // "К", "Ж", "З".
    [[nodiscard]] static QString ColourName(Colour colour);

signals:
    void resultsCleared();
    void resultLine(const QString& line);

private:
    bool Send(const QByteArray& command, int attempts);
    void CheckLamp(int group, Colour colour);

    CommandLink* m_link;
    ServiceFrame& m_frame;
    Pause m_pause = PauseWithEvents;
    bool m_testMode = false;
    bool m_checkRunning = false;
};
