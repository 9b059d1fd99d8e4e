#include "app/ConfigApplication.h"

// lib
#include "ui/Dialogs.h"

// Std
#include <exception>

ConfigApplication::ConfigApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ConfigVIRM"));
}

bool ConfigApplication::notify(QObject* receiver, QEvent* event)
{
    QString reason;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
        reason = QStringLiteral("неизвестная ошибка");
    }
    if (m_dialogs)
        m_dialogs->message(activeWindow(), QMessageBox::Critical, QStringLiteral("Ошибка"),
                           QStringLiteral("Действие прервано: %1").arg(reason), QMessageBox::Ok);
    return false;
}
