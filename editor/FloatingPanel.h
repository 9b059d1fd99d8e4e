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
    // A sunken field that shows a number.
    QLabel* NumberPanel(const char* objectName);
    QComboBox* List(const char* objectName, const QStringList& items);
    QPushButton* Button(const char* objectName, const QString& text);
};
