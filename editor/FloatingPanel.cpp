/*
 * Builds the light green, raised frames that float over a parent widget, and the helpers that
 * create a subclass's number fields, lists and buttons. Each child is parented to the panel, so Qt
 * deletes it with the panel.
 */
#include "editor/FloatingPanel.h"

// Qt
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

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
    // The panel starts hidden, so it appears only once some caller shows it.
    hide();
}

QLabel* FloatingPanel::NumberPanel(const char* objectName)
{
    // The label starts empty; the subclass fills in the number. The minimum width keeps a short
    // number's field from collapsing.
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
