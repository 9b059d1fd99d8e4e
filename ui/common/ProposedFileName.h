#pragma once

// lib
#include "model/ProjectStore.h"

// Qt
#include <QFileInfo>
#include <QString>

// The name a save dialog proposes for what is made of the project (a sheet, a text, a record):
// the project file's name with `ending` in place of its suffix, or "Проект" + `ending` while the
// project has no file. `ending` is the suffix with its point, and may say more ("-запись.csv").
[[nodiscard]] inline QString ProposedFileName(const ProjectStore& store, const QString& ending)
{
    const QString file = QString::fromStdString(store.fileName());
    const QString base =
        file.isEmpty() ? QStringLiteral("Проект") : QFileInfo(file).completeBaseName();
    return base + ending;
}
