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
// plain date and time of day, kept as a QDateTime in UTC so that no zone rule moves it. Like the
// chip it counts the years 2000..2099 and turns from the last second of 2099 to 2000.
class EmulatorClock {
public:
    // Milliseconds of a steady clock; tests hand in their own.
    using Ticks = std::function<qint64()>;

    EmulatorClock();
    explicit EmulatorClock(Ticks ticks);

    [[nodiscard]] QDateTime Now() const;
    // The same moment as a wall-clock time of whole seconds.
    [[nodiscard]] std::chrono::local_seconds LocalNow() const;
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2099;

    // Takes the date and the time of day of `time`, whatever its time zone; false, and the clock
    // unchanged, when its year is outside the chip's years.
    bool Set(const QDateTime& time);
    // From now on the clock runs `factor` times faster than real time; the time stays where it is.
    void SetSpeed(double factor);
    [[nodiscard]] double speed() const { return m_speed; }

private:
    Ticks m_ticks;
    QDateTime m_setTo;
    qint64 m_setAtTick = 0;
    double m_speed = 1;
};
