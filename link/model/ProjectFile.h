#pragma once

// lib
#include "model/ProjectStore.h"

// Qt
#include <QString>

// Std
#include <cstdint>
#include <optional>
#include <vector>

class QFile;

// Reading and writing project files: 1 to 4 ring images back to back, no header.

// Writes rings 1..ring count to path, atomically: the previous file stays intact when anything
// fails. The caller has stored the current ring already (before asking for the path). On
// success the spare direction records of the current ring become blank, the file name is path,
// the modified flag is cleared and the current ring is reloaded from its slot. On failure the
// store is unchanged and error holds a message for the user.
bool SaveProjectFile(ProjectStore& store, const QString& path, QString* error);

// Reads up to four ring images from path. Returns the number of rings read (1..4), or nothing
// when the file cannot be read or holds no complete ring image: then the store is unchanged,
// its file name included, and error holds a message for the user.
std::optional<int> OpenProjectFile(ProjectStore& store, const QString& path, QString* error);

// Reads at most the bytes of four ring images from path; only a regular file is read.
std::optional<QByteArray> ReadProjectFileContent(const QString& path, QString* error);

// Opens path for reading when it is a regular file (or a link to one). A pipe or a device would
// block the read or never end, so such a path is refused; reason says why it was not opened.
bool OpenRegularFile(QFile& file, QString* reason);

// The refusal of a file that holds no complete ring image.
[[nodiscard]] QString NoWholeRingText(const QString& path);
