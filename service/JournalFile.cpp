#include "service/JournalFile.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString JournalExportDirectory(const QString& programDirectory)
{
    const QFileInfo program(programDirectory);
    if (program.isDir() && program.isWritable())
        return program.absoluteFilePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    return documents;
}

bool WriteJournalFile(const QString& path, const std::vector<QByteArray>& records, QString* error)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (const auto& record : records) {
        if (!written)
            break;
        written = file.write(record + "\r\n") == record.size() + 2;
    }
    if (written && file.commit())
        return true;
    *error = file.errorString();
    file.cancelWriting();
    return false;
}
