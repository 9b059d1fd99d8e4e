#pragma once

// Qt
#include <QWidget>

class QDateTimeEdit;
class QLineEdit;
class ServiceCommands;

// Tab "Время": shows the controller's clock and sets it to the PC's time or to a picked one.
class ClockTab : public QWidget {
    Q_OBJECT
public:
    explicit ClockTab(ServiceCommands& commands, QWidget* parent = nullptr);

public: // handlers
    void ButtonReadTimeClick();
    void ButtonSyncWithPcClick();
    void ButtonSetPickedClick();
    void ButtonTimeDateClick();

private:
    ServiceCommands& m_commands;
    QLineEdit* m_time = nullptr;
    QDateTimeEdit* m_picker = nullptr;
    bool m_editsDate = false; // "Время<-->Дата": the time of day at first
};
