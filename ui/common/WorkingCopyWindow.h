#pragma once

// lib
#include "common/AppContext.h"
#include "common/EditorWindow.h"
#include "model/WorkingCopy.h"

// A window that edits one region of the current project block on a working copy. The copy is
// tied to the ring image it was taken from: when that image is replaced while the window is open
// the window reloads and says so, and a save writes the region back as one step of the history,
// never into another ring image.
class WorkingCopyWindow : public EditorWindow {
    Q_OBJECT
public:
    using RegionCopy = void (*)(const ProjectBlock& from, ProjectBlock& to);

    // A save is the history step `saveStep` and writes what copyRegion copies.
    WorkingCopyWindow(AppContext& context, const QString& objectName, const QString& caption,
                      QString saveStep, RegionCopy copyRegion, QWidget* parent);

    [[nodiscard]] const ProjectBlock& workingCopy() const { return m_copy.block(); }

protected:
    [[nodiscard]] AppContext& context() const { return m_context; }
    [[nodiscard]] ProjectBlock& copy() { return m_copy.block(); }
    [[nodiscard]] const ProjectBlock& copy() const { return m_copy.block(); }
    [[nodiscard]] bool CopyBelongsToCurrentRing() const;

    // Takes a fresh working copy of the current project block and lets the window show it.
    void TakeWorkingCopy();
    // True while the copy belongs to the current ring image; otherwise takes the copy again,
    // says so and returns false.
    [[nodiscard]] bool CopyStillCurrent();
    // Writes the window's region of the working copy into the current ring, sets the modified
    // flag and lets the main window refresh.
    void StoreRegion();
    // Writes the window's region of the working copy over `block`.
    void OverlayWorkingCopy(ProjectBlock& block) const;
    // Whether storing the window's region of `edited` would change the current ring.
    [[nodiscard]] bool RegionDiffersFromCurrentRing(const ProjectBlock& edited) const;

    // A fresh working copy was taken: the window shows it.
    virtual void WorkingCopyTaken() = 0;
    // The region is stored, before the main window refreshes: the window shows it is saved.
    virtual void RegionStored() = 0;
    // Shows a line of text where the window tells what became of an action (its status line).
    virtual void ShowNotice(const QString& text) = 0;
    // Whether taking the copy again would drop edits; a window that keeps no account of its
    // edits says it would.
    [[nodiscard]] virtual bool MayHoldUnsavedEdits() const { return true; }

private:
    void CurrentRingReplaced();

    AppContext& m_context;
    QString m_saveStep;
    RegionCopy m_copyRegion;
    WorkingCopy m_copy;
};
