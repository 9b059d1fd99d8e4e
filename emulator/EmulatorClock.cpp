/*
 * Gives the last time set plus the milliseconds elapsed since then, starting from the PC's current
 * time.
 */
#include "emulator/EmulatorClock.h"

EmulatorClock::EmulatorClock()
{
    Set(QDateTime::currentDateTime());
}

QDateTime EmulatorClock::Now() const
{
    return m_setTo.addMSecs(m_sinceSet.elapsed());
}

void EmulatorClock::Set(const QDateTime& time)
{
    m_setTo = time;
    m_sinceSet.start();
}
