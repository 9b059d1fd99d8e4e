#include "emulator/EmulatorClock.h"

// Std
#include <cmath>
#include <memory>

namespace {

EmulatorClock::Ticks SteadyTicks()
{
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
    return m_setTo.addMSecs(static_cast<qint64>(std::floor(elapsed * m_speed)));
}

std::chrono::local_seconds EmulatorClock::LocalNow() const
{
    using namespace std::chrono;
    return local_seconds{floor<seconds>(milliseconds{Now().toMSecsSinceEpoch()})};
}

void EmulatorClock::Set(const QDateTime& time)
{
    m_setTo = QDateTime(time.date(), time.time(), Qt::UTC);
    m_setAtTick = m_ticks();
}

void EmulatorClock::SetSpeed(double factor)
{
    Set(Now());
    m_speed = factor;
}
