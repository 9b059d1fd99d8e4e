/*
 * Keeps a window's working copy tied to the current ring image. Subclasses edit copy(), call
 * CopyStillCurrent before acting, and call StoreRegion to write their region back through the
 * document's edit history. When the document replaces the current ring, a visible window takes its
 * copy again and says whether edits were dropped.
 */
#include "common/WorkingCopyWindow.h"

// lib
#include "common/WorkingCopyNotice.h"
#include "model/ProjectDocument.h"

WorkingCopyWindow::WorkingCopyWindow(AppContext& context, const QString& objectName,
                                     const QString& caption, QString saveStep,
                                     RegionCopy copyRegion, QWidget* parent)
    : EditorWindow(objectName, caption, parent),
      m_context(context),
      m_saveStep(std::move(saveStep)),
      m_copyRegion(copyRegion)
{
    connect(&m_context.document, &ProjectDocument::currentRingReplaced, this,
            &WorkingCopyWindow::CurrentRingReplaced);
}

bool WorkingCopyWindow::CopyBelongsToCurrentRing() const
{
    return m_copy.BelongsTo(m_context.document.store());
}

void WorkingCopyWindow::TakeWorkingCopy()
{
    m_copy.Take(m_context.document.store());
    WorkingCopyTaken();
}

bool WorkingCopyWindow::CopyStillCurrent()
{
    if (CopyBelongsToCurrentRing())
        return true;
    // Never write a copy of one ring image into another.
    TakeWorkingCopy();
    ShowNotice(WorkingCopyReplacedNotice(m_context.document.store().currentRing()));
    return false;
}

void WorkingCopyWindow::StoreRegion()
{
    auto& store = m_context.document.store();
    m_context.document.RecordEdit(m_context.document.RingStepName(m_saveStep),
                                  [&] { m_copyRegion(m_copy.block(), store.current().project); });
    // RegionStored runs before announceEdited, so the window already shows itself as saved when
    // the main window refreshes.
    RegionStored();
    m_context.document.announceEdited();
}

void WorkingCopyWindow::OverlayWorkingCopy(ProjectBlock& block) const
{
    m_copyRegion(m_copy.block(), block);
}

bool WorkingCopyWindow::RegionDiffersFromCurrentRing(const ProjectBlock& edited) const
{
    const ProjectBlock& current = m_context.document.store().current().project;
    // Overlays the edited region on a scratch copy of the current block. For example, if the
    // region already matches, saved equals current and the result is false.
    ProjectBlock saved = current;
    m_copyRegion(edited, saved);
    return saved != current;
}

void WorkingCopyWindow::CurrentRingReplaced()
{
    // A working copy of a ring image that is gone must never be saved: reload from the new one.
    if (!isVisible())
        return;
    // This is asked before the copy is taken again, while the old edits still count.
    const bool dropped = MayHoldUnsavedEdits();
    TakeWorkingCopy();
    const int ring = m_context.document.store().currentRing();
    ShowNotice(dropped ? WorkingCopyReplacedNotice(ring) : RingShownNotice(ring));
}
