#pragma once

// lib
#include "model/ProjectStore.h"

// Qt
#include <QObject>

// Std
#include <functional>

// The one project store of a running program, with the notifications that keep the windows
// that show it up to date.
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

signals:
    void currentRingReplaced();
    void refreshRequested();

private:
    ProjectStore& m_store;
    std::function<bool()> m_mayReplace;
};
