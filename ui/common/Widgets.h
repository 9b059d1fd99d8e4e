#pragma once

// Qt
#include <QFont>
#include <QString>
#include <QToolBar>
#include <QToolButton>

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

// A text button at the end of a tool bar, with its hint (none when empty).
inline QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text,
                                  const QString& hint = {})
{
    auto* button = Named(new QToolButton(bar), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(28);
    bar->addWidget(button);
    return button;
}
