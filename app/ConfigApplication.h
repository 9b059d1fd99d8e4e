#pragma once

// Qt
#include <QApplication>

class Dialogs;

// The application object: an exception that escapes a handler is shown to the user and the
// program goes on.
class ConfigApplication : public QApplication {
public:
    ConfigApplication(int& argc, char** argv);
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Dialogs* m_dialogs = nullptr;
};
