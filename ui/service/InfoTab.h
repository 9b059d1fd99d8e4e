#pragma once

// Qt
#include <QWidget>

class QPlainTextEdit;
class ServiceCommands;
class TestMode;

// Tab "Информация о ДК": reads the controller's information text. It also holds the buttons of
// the forced service modes, which stay hidden.
class InfoTab : public QWidget {
    Q_OBJECT
public:
    InfoTab(ServiceCommands& commands, TestMode& testMode, QWidget* parent = nullptr);

public: // handlers
    void ButtonReadInfoClick();

private:
    ServiceCommands& m_commands;
    QPlainTextEdit* m_info = nullptr;
};
