#pragma once

// Std
#include <functional>

class QMainWindow;
class QString;
class QUndoStack;

// Asked before undo or redo changes the project; the text names the command ("отмены",
// "повтора"). False keeps the project as it is.
using HistoryStepGuard = std::function<bool(const QString& command)>;

// The menu "Правка" of the main window: undo and redo of the project's history with the step's
// name, and the history window from which the user can jump back several steps.
void AddEditMenu(QMainWindow& window, QUndoStack& history, HistoryStepGuard mayStep);
