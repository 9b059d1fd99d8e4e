/*
 * Chooses the folder for journal exports and writes journal records as CRLF-terminated lines
 * through WriteFileSafely.
 */
#include "service/JournalFile.h"

// lib
#include "model/SafeFileWriter.h"

// Qt
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString JournalExportDirectory(const QString& programDirectory)
{
    const QFileInfo program(programDirectory);
    if (program.isDir() && program.isWritable())
        return program.absoluteFilePath();
    // When the program folder is not a writable directory, the user's documents folder is used,
    // created first if it does not exist.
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
