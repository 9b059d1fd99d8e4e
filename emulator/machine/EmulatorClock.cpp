/*
 * Keeps the emulated clock as a set point (a date and time plus the tick at which it was set) and
 * a speed. Now projects forward from that point and folds the year back into 2000..2099. Set and
 * SetSpeed move the set point, so time already run is never recounted.
 */
#include "machine/EmulatorClock.h"

// Std
#include <cmath>
#include <memory>

namespace {

EmulatorClock::Ticks SteadyTicks()
{
    // The shared pointer lets every copy of the returned lambda read the one timer, started here.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

EmulatorClock::EmulatorClock()
    : EmulatorClock(SteadyTicks())
{
}

EmulatorClock::EmulatorClock(Ticks ticks)
    : m_ticks(std::move(ticks))
{
    Set(QDateTime::currentDateTime());
}

QDateTime EmulatorClock::Now() const
{
    const auto elapsed = static_cast<double>(m_ticks() - m_setAtTick);
    // Speed 2 with 1500 ms elapsed adds 3000 ms; floor drops fractions of a millisecond rather
    // than rounding up.
    const QDateTime now = m_setTo.addMSecs(static_cast<qint64>(std::floor(elapsed * m_speed)));
    const int centuries = (now.date().year() - kFirstYear) / 100;
    // A year of 2100 gives centuries 1 and turns back to 2000.
    return now.addYears(-100 * centuries);
}

std::chrono::local_seconds EmulatorClock::LocalNow() const
{
    using namespace std::chrono;
    return local_seconds{floor<seconds>(milliseconds{Now().toMSecsSinceEpoch()})};
}

bool EmulatorClock::Set(const QDateTime& time)
{
    const int year = time.date().year();
    if (year < kFirstYear || year > kLastYear)
        return false;
    m_setTo = QDateTime(time.date(), time.time(), Qt::UTC);
    m_setAtTick = m_ticks();
    return true;
}

void EmulatorClock::SetSpeed(double factor)
{
    // Fixes the time reached so far at the old speed before the new one applies.
    Set(Now());
    m_speed = factor;
}
