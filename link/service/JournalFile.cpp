#include "service/JournalFile.h"

// lib
#include "model/SafeFileWriter.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Std
#include <algorithm>

namespace {

// Folders of an installation that the system owns: a program there is shared, never a copy of
// the user's own, even when the user (root) may write there.
bool InSystemFolder(const QString& canonicalPath)
{
#ifdef Q_OS_WIN
    QStringList systemFolders;
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"})
        if (const QString folder = qEnvironmentVariable(name); !folder.isEmpty())
            systemFolders.append(QDir::fromNativeSeparators(folder));
    constexpr auto caseSensitivity = Qt::CaseInsensitive;
#else
    const QStringList systemFolders = {QStringLiteral("/usr"),  QStringLiteral("/bin"),
                                       QStringLiteral("/sbin"), QStringLiteral("/lib"),
                                       QStringLiteral("/opt"),  QStringLiteral("/snap")};
    constexpr auto caseSensitivity = Qt::CaseSensitive;
#endif
    return std::any_of(systemFolders.begin(), systemFolders.end(), [&](const QString& folder) {
        return canonicalPath.compare(folder, caseSensitivity) == 0
               || canonicalPath.startsWith(folder + u'/', caseSensitivity);
    });
}

} // namespace

QString JournalExportDirectory(const QString& programDirectory)
{
    const QFileInfo program(programDirectory);
    // The user's own folder (a portable copy): one they may write, owned as their home folder is,
    // and not one of the system's.
    if (program.isDir() && program.isWritable()
        && program.ownerId() == QFileInfo(QDir::homePath()).ownerId()
        && !InSystemFolder(program.canonicalFilePath()))
        return program.absoluteFilePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    return documents;
}

bool WriteJournalFile(const QString& path, const std::vector<QByteArray>& records, QString* error)
{
    QByteArray text;
    for (const auto& record : records)
        text += record + "\r\n";
    return WriteFileSafely(path, text, error);
}
