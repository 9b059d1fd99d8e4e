#pragma once

// Qt
#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and file dialog of the windows goes through this seam, so that tests can
// answer them without a modal loop.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows a message box and returns the button pressed.
    virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& caption, const QString& text,
                                                QMessageBox::StandardButtons buttons) = 0;
    // Returns the chosen path, or an empty text when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
    // The save dialog proposes `proposedName` (none when empty).
    virtual QString saveFileName(QWidget* parent, const QString& filter,
                                 const QString& defaultSuffix,
                                 const QString& proposedName = {}) = 0;
};

// The real dialogs of the platform.
class QtDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& caption, const QString& text,
                                        QMessageBox::StandardButtons buttons) override;
    QString openFileName(QWidget* parent, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName = {}) override;
};
