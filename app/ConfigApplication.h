#pragma once

// Qt
#include <QApplication>
#include <QIcon>

class Dialogs;

// The application object: its name, version, icon and Russian Qt texts; an exception that
// escapes a handler is shown to the user and the program goes on.
class ConfigApplication : public QApplication {
public:
    ConfigApplication(int& argc, char** argv);
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;
    [[nodiscard]] static QIcon ApplicationIcon();

private:
    Dialogs* m_dialogs = nullptr;
};
