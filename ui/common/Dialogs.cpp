/*
 * Routes the Dialogs seam to Qt's modal message box and file dialogs, and each call blocks in its
 * own modal loop until the user answers.
 */
#include "common/Dialogs.h"

// Qt
#include <QFileDialog>

QMessageBox::StandardButton QtDialogs::message(QWidget* parent, QMessageBox::Icon icon,
                                               const QString& caption, const QString& text,
                                               QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    // For standard buttons, exec returns the value of the button pressed, so the cast gives the
    // StandardButton that callers compare against.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtDialogs::openFileName(QWidget* parent, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& filter,
                                const QString& defaultSuffix, const QString& proposedName)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    // Cancelling, or accepting with nothing selected, yields an empty text, which callers take to
    // mean no file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
