#pragma once

// lib
#include "model/Structures.h"

// Qt
#include <QString>

class Dialogs;
class QWidget;

// Runs the template consistency check on a project block. On a mismatch it shows the message
// box of the check with the caller's caption and the buttons Yes and No, whose answer does not
// matter, and returns false.
[[nodiscard]] bool TemplatesAgreeWithConflicts(const ProjectBlock& block, Dialogs& dialogs,
                                               QWidget* parent, const QString& caption);

// The check that precedes a load into the controller: false, after the message box with the
// caption "Отменено!", when nothing may be loaded.
[[nodiscard]] bool TemplatesAllowLoad(const ProjectBlock& block, Dialogs& dialogs, QWidget* parent);
