#pragma once

// lib
#include "service/ServiceFrame.h"

// Qt
#include <QDateTime>

class CommandLink;

// The single-command service actions: the controller's clock, its information text and the
// erasing of its whole flash memory chip.
class ServiceCommands {
public:
    static constexpr int kClockAttempts = 1;
    static constexpr int kInfoAttempts = 2;
    static constexpr int kFlashEraseAttempts = 2;

    ServiceCommands(CommandLink& link, ServiceFrame& frame);

    void setLink(CommandLink& link) { m_link = &link; }

    // Sets the controller's clock to the time given (taken by the caller before anything else,
    // so that the monitor's stop does not make it late).
    CommandOutcome SetClock(const QDateTime& time);
    // "get ds1390_time".
    CommandResult ReadClock();
    // "get info"; the live monitor keeps running.
    CommandResult ReadInfo();
    // "flash_reset 255", after the question; nothing is sent on No.
    void EraseFlash();

    // "set ds1390_time " and the time as the controller's clock text.
    [[nodiscard]] static QByteArray ClockCommand(const QDateTime& time);

private:
    CommandResult OpenAndSend(const QByteArray& command, int attempts);

    CommandLink* m_link;
    ServiceFrame& m_frame;
};
