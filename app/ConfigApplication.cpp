/*
 * Gives the application object its name, version, icon and Russian Qt texts. It also turns an
 * exception thrown while an event is delivered into an error dialog instead of ending the program.
 */
#include "app/ConfigApplication.h"

// lib
#include "Version.h"
#include "common/Dialogs.h"
#include "common/QtTranslations.h"

// Std
#include <exception>

ConfigApplication::ConfigApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ConfigVIRM"));
    setApplicationVersion(QString::fromLatin1(configvirm::kVersionText));
    setDesktopFileName(QStringLiteral("org.configvirm.ConfigVIRM"));
    setWindowIcon(ApplicationIcon());
    InstallRussianQtTexts(*this);
}

QIcon ConfigApplication::ApplicationIcon()
{
    QIcon icon;
    // Each size is added as a separate file, so Qt can pick the nearest resolution instead of
    // scaling a single image.
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/configvirm-%1.png").arg(size), QSize(size, size));
    return icon;
}

// Catches every exception that leaves an event handler. The message reaches the user only after
// setDialogs has been called; before that it is dropped. Returning false reports the event as not
// handled.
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
