#pragma once

// Qt
#include <QDateTime>
#include <QElapsedTimer>

// The controller's real-time clock: the time it was last set to, running on from that moment.
// It starts at the PC's local time.
class EmulatorClock {
public:
    EmulatorClock();

    [[nodiscard]] QDateTime Now() const;
    void Set(const QDateTime& time);

private:
    QDateTime m_setTo;
    QElapsedTimer m_sinceSet;
};
