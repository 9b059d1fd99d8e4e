#pragma once

// lib
#include "model/ProjectStore.h"

// Qt
#include <QObject>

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

signals:
    void currentRingReplaced();
    void refreshRequested();

private:
    ProjectStore& m_store;
};
