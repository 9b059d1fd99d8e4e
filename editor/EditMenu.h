#pragma once

class QMainWindow;
class QUndoStack;

// The menu "Правка" of the main window: undo and redo of the project's history with the step's
// name, and the history window from which the user can jump back several steps.
void AddEditMenu(QMainWindow& window, QUndoStack& history);
