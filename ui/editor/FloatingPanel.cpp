#include "editor/FloatingPanel.h"

// Qt
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Std
#include <algorithm>

FloatingPanel::FloatingPanel(const char* objectName, QWidget* clientArea)
    : QFrame(clientArea)
{
    setObjectName(QString::fromLatin1(objectName));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xcc, 0xff, 0xcc));
    setPalette(colours);
    hide();
}

void FloatingPanel::PlaceWithinView(QPoint wanted)
{
    QWidget* area = parentWidget();
    // Before the window is shown there is nothing seen to keep the panel in.
    if (!area->isVisible()) {
        move(wanted);
        return;
    }
    // The client area scrolls inside a viewport, its parent: the part of it that is seen.
    QWidget* view = area->parentWidget() ? area->parentWidget() : area;
    QRect seen(area->mapFrom(view, QPoint(0, 0)), view->size());
    if (const QScreen* shownOn = screen()) {
        const QRect screenRect = shownOn->availableGeometry();
        seen &= QRect(area->mapFromGlobal(screenRect.topLeft()), screenRect.size());
    }
    if (seen.isEmpty()) {
        move(wanted);
        return;
    }
    // A panel larger than what is seen keeps its top left corner in sight.
    const int x = std::max(std::min(wanted.x(), seen.right() + 1 - width()), seen.left());
    const int y = std::max(std::min(wanted.y(), seen.bottom() + 1 - height()), seen.top());
    move(x, y);
}

QLabel* FloatingPanel::NumberPanel(const char* objectName)
{
    auto* panel = new QLabel(this);
    panel->setObjectName(QString::fromLatin1(objectName));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(40);
    return panel;
}

QComboBox* FloatingPanel::List(const char* objectName, const QStringList& items)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(objectName));
    list->addItems(items);
    return list;
}

QPushButton* FloatingPanel::Button(const char* objectName, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}
