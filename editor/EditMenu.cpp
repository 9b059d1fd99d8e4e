/*
 * Adds the edit menu to a main window: undo and redo actions bound to the given QUndoStack, and a
 * separate history window that lists the stack's commands. The actions and the history view get
 * object names so that other code can find them with findChild; the documentation shots trigger
 * ActionHistory and capture HistoryView this way.
 */
#include "editor/EditMenu.h"

// Qt
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QUndoStack>
#include <QUndoView>

void AddEditMenu(QMainWindow& window, QUndoStack& history)
{
    auto* menu = window.menuBar()->addMenu(QStringLiteral("Правка"));
    menu->setObjectName(QStringLiteral("MenuEdit"));

    // createUndoAction keeps the action's enabled state and text in step with the stack.
    auto* undo = history.createUndoAction(menu, QStringLiteral("Отменить"));
    undo->setObjectName(QStringLiteral("ActionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    menu->addAction(undo);

    auto* redo = history.createRedoAction(menu, QStringLiteral("Повторить"));
    redo->setObjectName(QStringLiteral("ActionRedo"));
    // Both shortcuts are set explicitly, so Ctrl+Shift+Z and Ctrl+Y both redo.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu->addAction(redo);

    menu->addSeparator();
    auto* view = new QUndoView(&history, &window);
    // Qt::Window makes the view a top-level window although it is parented to the main window,
    // which still owns it.
    view->setWindowFlags(Qt::Window);
    view->setObjectName(QStringLiteral("HistoryView"));
    view->setWindowTitle(QStringLiteral("История правок"));
    view->setEmptyLabel(QStringLiteral("Открытый или новый проект"));
    view->resize(640, 420); // wide enough for a phase edit that changes several fields
    auto* show = menu->addAction(QStringLiteral("История правок"));
    show->setObjectName(QStringLiteral("ActionHistory"));
    // The view is created once and reused; each trigger shows it and brings it to the front.
    QObject::connect(show, &QAction::triggered, view, [view] {
        view->show();
        view->raise();
        view->activateWindow();
    });
}
