#include "model/ProjectDocument.h"

// lib
#include "model/ProjectChange.h"

// Qt
#include <QUndoCommand>

namespace {

// One step of the history: the change an edit made, which undo and redo apply to the store.
class ProjectEditCommand final : public QUndoCommand {
public:
    ProjectEditCommand(ProjectDocument& document, const QString& name, ProjectChange change)
        : QUndoCommand(name),
          m_document(document),
          m_change(std::move(change))
    {
    }

    [[nodiscard]] std::size_t memoryBytes() const
    {
        return sizeof(*this) + m_change.memoryBytes()
               + static_cast<std::size_t>(text().capacity()) * sizeof(QChar);
    }

    void undo() override { Restore(ProjectChange::Side::Before); }

    void redo() override
    {
        // The edit itself has made the first change before the step was pushed.
        if (m_done)
            Restore(ProjectChange::Side::After);
        m_done = true;
    }

private:
    void Restore(ProjectChange::Side side)
    {
        m_change.Apply(m_document.store(), side);
        m_document.announceCurrentRingReplaced();
        m_document.announceEdited();
    }

    ProjectDocument& m_document;
    ProjectChange m_change;
    bool m_done = false;
};

} // namespace

ProjectDocument::ProjectDocument(ProjectStore& store, QObject* parent)
    : QObject(parent),
      m_store(store)
{
    // Clean is the state the last saved or opened file holds; an edit and its undo meet there.
    connect(&m_history, &QUndoStack::cleanChanged, this,
            [this](bool clean) { m_store.setModified(!clean); });
}

void ProjectDocument::announceCurrentRingReplaced()
{
    emit currentRingReplaced();
}

void ProjectDocument::announceEdited()
{
    emit refreshRequested();
}

QString ProjectDocument::ProgramStepName(const QString& what) const
{
    return QStringLiteral("Программа %1, ").arg(m_store.selectedProgram() + 1) + RingStepName(what);
}

QString ProjectDocument::RingStepName(const QString& what) const
{
    return QStringLiteral("Кольцо %1, %2").arg(m_store.currentRing() + 1).arg(what);
}

void ProjectDocument::RecordEdit(const QString& name, const std::function<void()>& edit)
{
    const ProjectState before = CaptureProjectState(m_store);
    const auto fileBefore = ProjectBytesAsSaved(m_store);
    edit();
    // Only what a save would write differently is a step and an unsaved change: bytes of rings
    // beyond the ring count, or bytes a save puts back, are not.
    if (ProjectBytesAsSaved(m_store) == fileBefore)
        return;
    auto change = ProjectChange::Between(before, CaptureProjectState(m_store));
    m_history.push(new ProjectEditCommand(*this, name, std::move(change)));
    m_store.setModified(!m_history.isClean());
}

void ProjectDocument::StartNewHistory()
{
    m_history.clear();
    m_store.setModified(false);
}

std::size_t ProjectDocument::HistoryMemoryBytes() const
{
    std::size_t bytes = 0;
    for (int i = 0; i < m_history.count(); ++i)
        bytes += static_cast<const ProjectEditCommand*>(m_history.command(i))->memoryBytes();
    return bytes;
}

void ProjectDocument::MarkSaved()
{
    m_history.setClean();
    m_store.setModified(false);
}
