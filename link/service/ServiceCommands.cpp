/*
 * Sends single service commands to the controller over a CommandLink and reports through a
 * ServiceFrame. OpenAndSend is the shared path: it opens the link, sends with retries and turns
 * the two possible failures into a CommandOutcome. The clock actions stop the frame's live monitor
 * before they talk to the controller; ReadInfo and EraseFlash do not. When the link cannot be
 * opened, the status line is left untouched because the transport has already told the user.
 */
#include "service/ServiceCommands.h"

// lib
#include "controller/CommandLink.h"
#include "qt/ClockText.h"

ServiceCommands::ServiceCommands(CommandLink& link, ServiceFrame& frame)
    : m_link(&link),
      m_frame(frame)
{
}

QByteArray ServiceCommands::ClockCommand(const QDateTime& time)
{
    return "set ds1390_time " + ClockText(time);
}

// The answer text is copied from the link only when the send succeeded, so a failed result always
// carries an empty answer.
CommandResult ServiceCommands::OpenAndSend(const QByteArray& command, int attempts)
{
    if (!m_link->OpenLink())
        return {CommandOutcome::LinkFailed, {}};
    if (!m_link->SendCommandRetry(command, attempts))
        return {CommandOutcome::Failed, {}};
    return {CommandOutcome::Succeeded, m_link->answerText()};
}

// The year check comes before StopMonitor, so a refused time leaves the live monitor running and
// sends nothing.
CommandOutcome ServiceCommands::SetClock(const QDateTime& time)
{
    // A PC whose own clock is far off must not set the controller's to a year its chip lacks.
    if (!InClockYears(time)) {
        m_frame.SetStatusLine(
            QStringLiteral("Время НЕ установлено: часы ДК хранят годы %1..%2, а не %3")
                .arg(kClockFirstYear)
                .arg(kClockLastYear)
                .arg(time.date().year()));
        return CommandOutcome::Failed;
    }
    m_frame.StopMonitor();
    if (!m_link->OpenLink())
        return CommandOutcome::LinkFailed;
    // The console shows it as the transport sends it, as every command.
    const QByteArray command = ClockCommand(time);
    // kClockAttempts is 1, so a clock command that fails is not repeated.
    const bool set = m_link->SendCommandRetry(command, kClockAttempts);
    m_frame.SetStatusLine(set ? QStringLiteral("Время установлено!!!")
                              : QStringLiteral("Ошибка!!!!. Время НЕ установлено!!!!1"));
    return set ? CommandOutcome::Succeeded : CommandOutcome::Failed;
}

CommandResult ServiceCommands::ReadClock()
{
    m_frame.StopMonitor();
    return OpenAndSend("get ds1390_time", kClockAttempts);
}

CommandResult ServiceCommands::ReadInfo()
{
    auto result = OpenAndSend("get info", kInfoAttempts);
    // LinkFailed writes no status text of its own; Failed and Succeeded each get one.
    if (result.outcome != CommandOutcome::LinkFailed)
        m_frame.SetStatusLine(result.outcome == CommandOutcome::Succeeded
                                  ? QStringLiteral("OK. ")
                                  : QStringLiteral("Ошибка"));
    return result;
}

void ServiceCommands::EraseFlash()
{
    // The chip holds the loaded project and the journal too: say so before the answer.
    if (!m_frame.Confirm(QStringLiteral("Стирание"),
                         QStringLiteral("Полное стирание микросхемы FLASH памяти!!! Продолжить?\n\n"
                                        "Проект и журнал событий в ДК будут стерты.")))
        return;
    // The outcome reaches the user only through the status line, since EraseFlash returns nothing.
    const auto outcome = OpenAndSend("flash_reset 255", kFlashEraseAttempts).outcome;
    if (outcome != CommandOutcome::LinkFailed)
        m_frame.SetStatusLine(outcome == CommandOutcome::Succeeded ? QStringLiteral("Очистка - ОК!")
                                                                   : QStringLiteral("ОШИБКА!!"));
}
