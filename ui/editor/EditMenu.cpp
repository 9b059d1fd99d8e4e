/*
 * Builds the edit menu of the main window on top of the project's undo stack. It adds an undo
 * action and a redo action that follow the stack's enabled state and step text, plus an action
 * that brings up a separate history window. Each step action first passes the guard the noun for
 * its command and steps only when the guard returns true, so a false answer leaves the stack and
 * the project unchanged.
 */
#include "editor/EditMenu.h"

// Qt
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QUndoView>

namespace {

// An action that names the step it would take, as QUndoStack's own actions do, but asks the
// guard before taking it.
QAction* StepAction(QMenu* menu, const char* objectName, const QString& prefix,
                    const QString& command, bool canStep, auto canStepChanged, auto textChanged,
                    std::function<void()> step, const HistoryStepGuard& mayStep,
                    QUndoStack& history)
{
    auto* action = menu->addAction(prefix);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setEnabled(canStep);
    // The stack's signal keeps the action greyed out whenever there is nothing to step.
    QObject::connect(&history, canStepChanged, action, &QAction::setEnabled);
    QObject::connect(&history, textChanged, action, [action, prefix](const QString& text) {
        // Example: with the prefix "Отменить" and the step text "Фаза 2: тип", the item reads
        // "Отменить Фаза 2: тип"; an empty text leaves the prefix alone.
        action->setText(text.isEmpty() ? prefix : prefix + QLatin1Char(' ') + text);
    });
    QObject::connect(action, &QAction::triggered, &history,
                     [mayStep, command, step = std::move(step)] {
                         // The guard is asked at each trigger, not when the menu is built, so it
                         // sees the editor windows as they are at that moment.
                         if (mayStep(command))
                             step();
                     });
    return action;
}

} // namespace

void AddEditMenu(QMainWindow& window, QUndoStack& history, HistoryStepGuard mayStep)
{
    auto* menu = window.menuBar()->addMenu(QStringLiteral("Правка"));
    menu->setObjectName(QStringLiteral("MenuEdit"));

    auto* undo = StepAction(
        menu, "ActionUndo", QStringLiteral("Отменить"), QStringLiteral("отмены"), history.canUndo(),
        &QUndoStack::canUndoChanged, &QUndoStack::undoTextChanged, [&history] { history.undo(); },
        mayStep, history);
    undo->setShortcut(QKeySequence::Undo);

    auto* redo = StepAction(
        menu, "ActionRedo", QStringLiteral("Повторить"), QStringLiteral("повтора"),
        history.canRedo(), &QUndoStack::canRedoChanged, &QUndoStack::redoTextChanged,
        [&history] { history.redo(); }, mayStep, history);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    menu->addSeparator();
    auto* view = new QUndoView(&history, &window);
    // The window flag makes the view a top-level window of its own rather than a child drawn
    // inside the main window.
    view->setWindowFlags(Qt::Window);
    view->setObjectName(QStringLiteral("HistoryView"));
    view->setWindowTitle(QStringLiteral("История правок"));
    view->setEmptyLabel(QStringLiteral("Открытый или новый проект"));
    view->resize(640, 420); // wide enough for a phase edit that changes several fields
    auto* show = menu->addAction(QStringLiteral("История правок"));
    show->setObjectName(QStringLiteral("ActionHistory"));
    QObject::connect(show, &QAction::triggered, view, [view] {
        view->show();
        view->raise();
        view->activateWindow();
    });
}
