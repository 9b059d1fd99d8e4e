#pragma once

// Qt
#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;

// A panel that floats over the phase diagram: light green, raised, hidden until opened.
class FloatingPanel : public QFrame {
    Q_OBJECT
public:
    FloatingPanel(const char* objectName, QWidget* clientArea);

protected:
    // Moves the panel to wanted (in the client area), or as near to it as keeps the whole panel
    // in the part of the client area that is seen on the screen: lists and buttons cut off at
    // an edge could not be reached.
    void PlaceWithinView(QPoint wanted);
    // A sunken field that shows a number.
    QLabel* NumberPanel(const char* objectName);
    QComboBox* List(const char* objectName, const QStringList& items);
    QPushButton* Button(const char* objectName, const QString& text);
};
