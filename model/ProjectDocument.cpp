/*
 * Each announce method only emits its signal; the listening windows do the refreshing.
 */
#include "model/ProjectDocument.h"

ProjectDocument::ProjectDocument(ProjectStore& store, QObject* parent)
    : QObject(parent),
      m_store(store)
{
}

void ProjectDocument::announceCurrentRingReplaced()
{
    emit currentRingReplaced();
}

void ProjectDocument::announceEdited()
{
    emit refreshRequested();
}
