/*
 * Reads and writes project files made of raw ring images. Saving works on a staged copy of the
 * store, writes its bytes through WriteFileSafely, and replaces the store with the copy only after
 * the write succeeds. Opening goes through OpenRegularFile and reads at most four ring images'
 * worth of bytes. It refuses a file without one complete ring before the store is touched, then
 * hands the bytes to the store. DescribeFailure builds the user message from a template holding
 * the path and the reason.
 */
#include "model/ProjectFile.h"

// lib
#include "model/ProjectStore.h"
#include "model/SafeFileWriter.h"
#include "qt/ByteView.h"

// Qt
#include <QFile>
#include <QFileInfo>

namespace {

QString DescribeFailure(const QString& action, const QString& path, const QString& reason)
{
    // The template holds %1 for the path and %2 for the reason.
    return action.arg(path, reason);
}

} // namespace

bool SaveProjectFile(ProjectStore& store, const QString& path, QString* error)
{
    // The store itself stays untouched until the write has succeeded.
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

bool OpenRegularFile(QFile& file, QString* reason)
{
    const QFileInfo info(file.fileName());
    // The check comes before open, because opening a FIFO or device for reading could block.
    // QFileInfo follows links, so a link to a regular file passes.
    if (info.exists() && !info.isFile()) {
        if (reason)
            *reason = QStringLiteral("это не обычный файл (папка, канал или устройство)");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

QString NoWholeRingText(const QString& path)
{
    return QStringLiteral("Файл \"%1\" не содержит ни одного целого кольца").arg(path);
}

std::optional<QByteArray> ReadProjectFileContent(const QString& path, QString* error)
{
    QFile file(path);
    QString reason;
    if (!OpenRegularFile(file, &reason)) {
        if (error)
            *error = DescribeFailure(QStringLiteral("Не удалось открыть файл проекта \"%1\":\n%2"),
                                     path, reason);
        return std::nullopt;
    }
    // The read is capped at the size of kMaxRings images; any longer tail is ignored rather than
    // failing.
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
    const auto bytes = BytesOf(*content);
    // A file without a whole ring would replace nothing, yet give its name to the project shown.
    if (CompleteRings(bytes) == 0) {
        if (error)
            *error = NoWholeRingText(path);
        return std::nullopt;
    }
    // The file name is set only after every check has passed, so a refused file leaves the old
    // name.
    store.setFileName(path.toStdString());
    // The ring count comes from the store's own parse of the bytes.
    return store.ReadProjectFileBytes(bytes);
}
