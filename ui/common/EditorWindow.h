#pragma once

// Qt
#include <QWidget>

// A window of the configurator besides the main window: created once at start-up, then only
// shown and hidden.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    EditorWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // Opens the window as its menu entry and tool-bar button do: show and bring to the front.
    virtual void OpenWindow();
    // Opens the window as OpenWindow does, except that a window holding unsaved edits keeps
    // them and is only brought to the front.
    void OpenKeepingEdits();

    // True while the window is shown with edits that "Сохранить" has not yet taken over: a
    // command that replaces the ring image under it (an undo) would discard them.
    [[nodiscard]] virtual bool HoldsUnsavedEdits() const { return false; }
};
