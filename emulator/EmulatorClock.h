#pragma once

// Qt
#include <QDateTime>
#include <QElapsedTimer>

// Std
#include <chrono>
#include <functional>

// The controller's real-time clock: the time it was last set to, running on from that moment at
// a chosen speed (1 = real time, 0 = frozen). It starts at the PC's local time.
//
// The clock has no time zone and no daylight saving, like the chip it stands for: its time is a
// plain date and time of day, kept as a QDateTime in UTC so that no zone rule moves it.
class EmulatorClock {
public:
    // Milliseconds of a steady clock; tests hand in their own.
    using Ticks = std::function<qint64()>;

    EmulatorClock();
    explicit EmulatorClock(Ticks ticks);

    [[nodiscard]] QDateTime Now() const;
    // The same moment as a wall-clock time of whole seconds.
    [[nodiscard]] std::chrono::local_seconds LocalNow() const;
    // Takes the date and the time of day of `time`, whatever its time zone.
    void Set(const QDateTime& time);
    // From now on the clock runs `factor` times faster than real time; the time stays where it is.
    void SetSpeed(double factor);
    [[nodiscard]] double speed() const { return m_speed; }

private:
    Ticks m_ticks;
    QDateTime m_setTo;
    qint64 m_setAtTick = 0;
    double m_speed = 1;
};
