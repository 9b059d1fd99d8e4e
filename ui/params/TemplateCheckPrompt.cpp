#include "params/TemplateCheckPrompt.h"

// lib
#include "common/Dialogs.h"
#include "params/TemplateCheck.h"

bool TemplatesAgreeWithConflicts(const ProjectBlock& block, Dialogs& dialogs, QWidget* parent,
                                 const QString& caption)
{
    if (!TemplatesConflict(block))
        return true;
    // Nothing is stored whatever the answer: one button, so that no answer seems to choose.
    dialogs.message(parent, QMessageBox::Warning, caption,
                    QString::fromUtf8(kTemplatesConflictText), QMessageBox::Ok);
    return false;
}

bool TemplatesAllowLoad(const ProjectBlock& block, Dialogs& dialogs, QWidget* parent)
{
    return TemplatesAgreeWithConflicts(block, dialogs, parent, QStringLiteral("Отменено!"));
}
