#include "params/TemplateCheckPrompt.h"

// lib
#include "common/Dialogs.h"
#include "params/TemplateCheck.h"

bool TemplatesAgreeWithConflicts(const ProjectBlock& block, Dialogs& dialogs, QWidget* parent,
                                 const QString& caption)
{
    if (!TemplatesConflict(block))
        return true;
    dialogs.message(parent, QMessageBox::Warning, caption,
                    QString::fromUtf8(kTemplatesConflictText), QMessageBox::Yes | QMessageBox::No);
    return false;
}

bool TemplatesAllowLoad(const ProjectBlock& block, Dialogs& dialogs, QWidget* parent)
{
    return TemplatesAgreeWithConflicts(block, dialogs, parent, QStringLiteral("Отменено!"));
}
