#pragma once

// Qt
#include <QFont>
#include <QString>

// Small helpers for building windows: the control names tests find them by, and type sizes
// given in pixels as the windows' descriptions give them.

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

[[nodiscard]] inline QFont PixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
