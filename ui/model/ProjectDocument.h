#pragma once

// lib
#include "model/ProjectStore.h"

// Qt
#include <QObject>
#include <QUndoStack>

// Std
#include <functional>

// The one project store of a running program, its undo history, and the notifications that
// keep the windows that show it up to date.
class ProjectDocument : public QObject {
    Q_OBJECT
public:
    explicit ProjectDocument(ProjectStore& store, QObject* parent = nullptr);

    [[nodiscard]] ProjectStore& store() const { return m_store; }

    // The current ring image was replaced as a whole (ring change, new project, file opened,
    // project read from the controller): working copies of editor windows are stale.
    void announceCurrentRingReplaced();
    // An editor wrote into the current ring: the main window refreshes what it shows.
    void announceEdited();

    // Before a command replaces the whole project (a new project, a file opened, a read-back):
    // true when it may go on. The main window answers, asking about unsaved changes; without an
    // answerer every command goes on.
    [[nodiscard]] bool MayReplaceProject() const { return !m_mayReplace || m_mayReplace(); }
    void setReplaceQuestion(std::function<bool()> mayReplace)
    {
        m_mayReplace = std::move(mayReplace);
    }

public: // undo history
    [[nodiscard]] QUndoStack& history() { return m_history; }

    // The name of a step that edits the selected program: "Программа 1, Кольцо 2, <what>".
    [[nodiscard]] QString ProgramStepName(const QString& what) const;
    // The name of a step that edits the current ring outside its programs: "Кольцо 2, <what>".
    [[nodiscard]] QString RingStepName(const QString& what) const;
    // Runs edit, which changes the store, and keeps what it changed as one step of the history
    // named name. An edit that changes no byte the project file would hold is no step. The modified
    // flag is set while the project differs from the last saved or opened one.
    void RecordEdit(const QString& name, const std::function<void()>& edit);
    // The project was replaced by a new or opened one: the history starts again, clean.
    void StartNewHistory();
    // The project was saved: this state is the one the file holds.
    void MarkSaved();
    // Memory held by the steps of the history.
    [[nodiscard]] std::size_t HistoryMemoryBytes() const;

signals:
    void currentRingReplaced();
    void refreshRequested();

private:
    ProjectStore& m_store;
    std::function<bool()> m_mayReplace;
    QUndoStack m_history;
};
