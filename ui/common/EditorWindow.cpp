/*
 * Opens the configurator's extra windows and brings them to the front.
 */
#include "common/EditorWindow.h"

EditorWindow::EditorWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void EditorWindow::OpenWindow()
{
    show();
    raise();
    activateWindow();
}

void EditorWindow::OpenKeepingEdits()
{
    // The qualified call skips any subclass override of OpenWindow, so only the base
    // show-and-raise runs.
    if (HoldsUnsavedEdits())
        EditorWindow::OpenWindow();
    else
        OpenWindow();
}
