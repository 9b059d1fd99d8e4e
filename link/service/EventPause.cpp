/*
 * Waits by running a local event loop until a precise single-shot timer quits it, so events keep
 * being handled meanwhile.
 */
#include "service/EventPause.h"

// Qt
#include <QEventLoop>
#include <QTimer>

void PauseWithEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
