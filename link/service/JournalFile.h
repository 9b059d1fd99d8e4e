#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <vector>

// The journal export "jor.txt": each record's bytes unchanged (Windows-1251), each followed by
// CR LF, an empty record giving an empty line.

inline constexpr const char* kJournalFileName = "jor.txt";

// Where "jor.txt" goes: the program's directory when it is the user's own (a portable copy:
// writable, owned by the user, not a system folder such as /usr/bin), else the user's documents
// folder.
[[nodiscard]] QString JournalExportDirectory(const QString& programDirectory);

// Writes the file atomically: a failed write leaves an earlier file as it was. False with the
// system's reason in error.
bool WriteJournalFile(const QString& path, const std::vector<QByteArray>& records, QString* error);
