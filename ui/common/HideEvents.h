#pragma once

// Qt
#include <QHideEvent>

// Minimizing a window sends it a spontaneous hide event, yet the window stays open: only an
// explicit hide or close may let go of what the window holds (a serial port, a running poll).
[[nodiscard]] inline bool IsRealHide(const QHideEvent* event)
{
    return !event->spontaneous();
}
