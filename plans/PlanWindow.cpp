/*
 * Runs an editor window over a working copy of the store's current ring image. OpenWindow takes a
 * fresh copy, MarkEdited flags it unsaved, and StoreRegion copies the window's region from the
 * copy into the store's current project through the m_copyRegion function given at construction.
 * CopyStillCurrent retakes the copy when it no longer belongs to the store. When the document
 * replaces the current ring, a visible window retakes its copy and reports whether unsaved edits
 * were dropped. Each method that sets or clears the unsaved flag also emits EditsChanged.
 */
#include "plans/PlanWindow.h"

// lib
#include "model/ProjectDocument.h"
#include "params/WorkingCopyNotice.h"

// Qt
#include <QHideEvent>
#include <QPushButton>
#include <QStatusBar>

PlanWindow::PlanWindow(AppContext& context, const QString& objectName, const QString& caption,
                       RegionCopy copyRegion, QWidget* parent)
    : EditorWindow(objectName, caption, parent),
      m_context(context),
      m_copyRegion(copyRegion)
{
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);

    m_schedule = new QPushButton(QStringLiteral("Расписание"), this);
    m_schedule->setObjectName(QStringLiteral("ButtonSchedule"));
    m_schedule->setToolTip(QStringLiteral("Что кольцо выполняет в выбранный день"));
    connect(m_schedule, &QPushButton::clicked, this, &PlanWindow::ScheduleRequested);

    connect(&m_context.document, &ProjectDocument::currentRingReplaced, this,
            &PlanWindow::CurrentRingReplaced);
}

void PlanWindow::OpenWindow()
{
    // The copy is taken before the base class shows the window, so the first paint already shows
    // the current ring.
    TakeWorkingCopy();
    m_status->clearMessage();
    EditorWindow::OpenWindow();
}

bool PlanWindow::OverlayUnsavedEdits(ProjectBlock& block) const
{
    // Leaves block untouched and returns false when nothing is unsaved or the copy was taken from
    // a different ring image.
    if (!m_unsaved || !m_copy.BelongsTo(m_context.document.store()))
        return false;
    m_copyRegion(m_copy.block(), block);
    return true;
}

void PlanWindow::MarkEdited()
{
    m_unsaved = true;
    emit EditsChanged();
}

bool PlanWindow::CopyStillCurrent()
{
    const auto& store = m_context.document.store();
    // A copy that still belongs to the store needs nothing done and reports true.
    if (m_copy.BelongsTo(store))
        return true;
    // Never write a copy of one ring image into another.
    TakeWorkingCopy();
    m_status->showMessage(WorkingCopyReplacedNotice(store.currentRing()));
    return false;
}

// Does not check CopyStillCurrent itself; it writes the copy's region, clears the flag and status
// line, marks the store modified and announces the edit.
void PlanWindow::StoreRegion()
{
    auto& store = m_context.document.store();
    m_copyRegion(m_copy.block(), store.current().project);
    m_unsaved = false;
    m_status->clearMessage();
    store.setModified(true);
    m_context.document.announceEdited();
    emit EditsChanged();
}

void PlanWindow::hideEvent(QHideEvent* event)
{
    EditorWindow::hideEvent(event);
    // Minimising keeps the edits; closing drops them, since the next opening starts afresh.
    if (event->spontaneous() || !m_unsaved)
        return;
    m_unsaved = false;
    emit EditsChanged();
}

void PlanWindow::TakeWorkingCopy()
{
    m_copy.Take(m_context.document.store());
    m_unsaved = false;
    ShowWorkingCopy();
    emit EditsChanged();
}

void PlanWindow::CurrentRingReplaced()
{
    // A hidden window ignores the replacement, because its next OpenWindow takes a fresh copy
    // anyway.
    if (!isVisible())
        return;
    // The flag is read before TakeWorkingCopy clears it, so the message can say whether edits were
    // lost.
    const bool dropped = m_unsaved;
    TakeWorkingCopy();
    const int ring = m_context.document.store().currentRing();
    m_status->showMessage(dropped ? WorkingCopyReplacedNotice(ring) : RingShownNotice(ring));
}
