#include "model/ProjectFile.h"

// lib
#include "model/ProjectStore.h"
#include "model/SafeFileWriter.h"

// Qt
#include <QFile>

// Std
#include <memory>

namespace {

QString DescribeFailure(const QString& action, const QString& path, const QString& reason)
{
    return action.arg(path, reason);
}

// The store as a save leaves it, prepared on a copy so that a failed write leaves the store as
// it was: the current ring as edited, its spare direction records blank.
std::unique_ptr<ProjectStore> StagedForSaving(const ProjectStore& store)
{
    auto staged = std::make_unique<ProjectStore>(store);
    staged->BlankSpareDirections();
    staged->StoreCurrentRing();
    return staged;
}

} // namespace

std::vector<std::uint8_t> ProjectBytesAsSaved(const ProjectStore& store, bool forController)
{
    return StagedForSaving(store)->ProjectFileBytes(forController);
}

bool SaveProjectFile(ProjectStore& store, const QString& path, QString* error)
{
    const auto staged = StagedForSaving(store);
    const auto bytes = staged->ProjectFileBytes();

    QString reason;
    if (!WriteFileSafely(path, QByteArrayView(bytes), &reason)) {
        if (error)
            *error = DescribeFailure(
                QStringLiteral("Не удалось сохранить проект в файл \"%1\":\n%2"), path, reason);
        return false;
    }
    store = *staged;
    store.setFileName(path.toStdString());
    store.setModified(false);
    // The staged store already holds the current ring image equal to its slot, so the reload
    // from the slot that a save ends with has nothing left to do.
    return true;
}

std::optional<QByteArray> ReadProjectFileContent(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = DescribeFailure(QStringLiteral("Не удалось открыть файл проекта \"%1\":\n%2"),
                                     path, file.errorString());
        return std::nullopt;
    }
    const auto limit = static_cast<qint64>(layout::kRingImageSize * layout::kMaxRings);
    QByteArray content = file.read(limit);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error =
                DescribeFailure(QStringLiteral("Не удалось прочитать файл проекта \"%1\":\n%2"),
                                path, file.errorString());
        return std::nullopt;
    }
    return content;
}

std::optional<int> OpenProjectFile(ProjectStore& store, const QString& path, QString* error)
{
    const auto content = ReadProjectFileContent(path, error);
    if (!content)
        return std::nullopt;
    store.setFileName(path.toStdString());
    const auto* data = reinterpret_cast<const std::uint8_t*>(content->constData());
    return store.ReadProjectFileBytes(
        layout::ConstBytes(data, static_cast<std::size_t>(content->size())));
}
