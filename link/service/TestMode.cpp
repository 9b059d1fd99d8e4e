/*
 * Runs the controller's test mode over a CommandLink. SwitchTestModeOn sets m_testMode from the
 * controller's confirmation, and SwitchOutputOn refuses to work without that flag. SwitchOutputOff
 * and SetForcedMode do not check it. A switch-on sends the channel command, waits through m_pause
 * and, for red or green, reads the line measurements. Output results leave through the
 * resultsCleared and resultLine signals, while forced modes write to the frame's status line.
 * m_checkRunning blocks a second check from starting while one is paused.
 */
#include "service/TestMode.h"

// lib
#include "controller/AnswerText.h"
#include "controller/CommandLink.h"
#include "qt/ByteView.h"

// Qt
#include <QScopedValueRollback>

namespace {

// Builds "channel <group> <letter> <state>"; for example, group 3, Green, "on" gives "channel 3 g
// on". The letters follow the Colour order Red, Yellow, Green.
QByteArray ChannelCommand(int group, TestMode::Colour colour, const char* state)
{
    static const char kLetters[] = {'r', 'y', 'g'};
    return "channel " + QByteArray::number(group) + ' ' + kLetters[int(colour)] + ' ' + state;
}

} // namespace

TestMode::TestMode(CommandLink& link, ServiceFrame& frame, QObject* parent)
    : QObject(parent),
      m_link(&link),
      m_frame(frame)
{
}

QString TestMode::ColourName(Colour colour)
{
    // The names are indexed in the Colour enum's order.
    static const QString kNames[] = {QStringLiteral("К"), QStringLiteral("Ж"), QStringLiteral("З")};
    return kNames[int(colour)];
}

bool TestMode::Send(const QByteArray& command, int attempts)
{
    return m_link->SendCommandRetry(command, attempts);
}

CommandOutcome TestMode::SwitchTestModeOn()
{
    m_frame.StopMonitor();
    if (!m_link->OpenLink()) {
        // Clearing the flag here makes every later SwitchOutputOn return at once.
        m_testMode = false;
        return CommandOutcome::LinkFailed;
    }
    // A failed send leaves the flag false, just as a failed open does.
    m_testMode = Send("set test on", kAttempts);
    return m_testMode ? CommandOutcome::Succeeded : CommandOutcome::Failed;
}

CommandOutcome TestMode::SwitchTestModeOff()
{
    // The link opens first, so that this works on a serial port closed since the last action.
    if (!m_link->OpenLink())
        return CommandOutcome::LinkFailed;
    if (!Send("set test off", kAttempts))
        return CommandOutcome::Failed;
    m_testMode = false;
    return CommandOutcome::Succeeded;
}

void TestMode::SwitchOutputOn(int group, Colour colour)
{
    // A second press during the pauses would interleave two checks on one lamp list.
    if (!m_testMode || m_checkRunning)
        return;
    // The rollback resets m_checkRunning on every return below, the early ones included.
    const QScopedValueRollback running(m_checkRunning, true);
    emit resultsCleared();
    if (!m_link->OpenLink() || !Send(ChannelCommand(group, colour, "on"), kAttempts))
        return;
    emit resultLine(QStringLiteral("Канал %1 %2").arg(group).arg(ColourName(colour)));
    emit resultLine(QStringLiteral("ВКЛ!"));
    m_pause(kSwitchPauseMs);
    // Yellow gets only the short pause and no measurement.
    if (colour == Colour::Yellow)
        return;
    // Red and green wait 100 + 1000 = 1100 ms in total before the lamp is measured.
    m_pause(kMeasurePauseMs);
    CheckLamp(group, colour);
}

void TestMode::CheckLamp(int group, Colour colour)
{
    const bool red = colour == Colour::Red;
    // The current check (red) reads "get lineADC"; the voltage check (green) reads "get linePWM".
    if (!Send(red ? "get lineADC" : "get linePWM", kAttempts))
        return;
    const QByteArray answer = m_link->answerText();
    const auto fields = SplitAnswerFields(AsStringView(answer));
    // One field per group; a group without a field was not measured, which is not a lamp that
    // works.
    if (group < 1 || std::size_t(group) > fields.size()) {
        emit resultLine(QStringLiteral("Нет данных по группе %1").arg(group));
        return;
    }
    // Group 2 reads fields[1]. Any '0' character in that field counts as no current or voltage.
    const bool none = fields[std::size_t(group - 1)].find('0') != std::string::npos;
    if (red)
        emit resultLine(none ? QStringLiteral("Тока нет.") : QStringLiteral("Ток есть."));
    else
        emit resultLine(none ? QStringLiteral("Напряжения нет.")
                             : QStringLiteral("Напряжение есть."));
}

CommandOutcome TestMode::SwitchOutputOff(int group, Colour colour)
{
    if (!m_link->OpenLink())
        return CommandOutcome::LinkFailed;
    if (!Send(ChannelCommand(group, colour, "off"), kAttempts))
        return CommandOutcome::Failed;
    // The result list is cleared only after the controller confirms the switch-off.
    emit resultsCleared();
    emit resultLine(QStringLiteral("ВЫКЛ!"));
    return CommandOutcome::Succeeded;
}

void TestMode::SetForcedMode(ForcedMode mode)
{
    struct Mode {
        const char* command;
        const char* done;
    };
    static const Mode kModes[] = {{"light YF", "OK. ЖМ установлен"},
                                  {"light OS", "OK. ОС установлен"},
                                  {"light undo", "OK. Сервисные режимы отменены!"}};
    // The table rows follow the ForcedMode order Flashing, Off, Cancel.
    const Mode& chosen = kModes[int(mode)];
    // Opens the link first like every other action, for a serial port closed at that moment.
    if (!m_link->OpenLink())
        return;
    // A link that fails to open returns above without status text. Here, the mode's done text or
    // "Ошибка" is shown.
    m_frame.SetStatusLine(Send(chosen.command, kForcedModeAttempts) ? QString::fromUtf8(chosen.done)
                                                                    : QStringLiteral("Ошибка"));
}
