#pragma once

// Qt
#include <QByteArrayView>
#include <QString>

// Writes every file the programs save, so that a failure loses nothing and says why.
//
// A regular file, or a path where nothing exists yet, is replaced atomically: the content goes to
// a temporary file beside it that takes the file's place only once it is whole, so a failure
// leaves the previous file intact and no partial file behind. A symbolic link stays a link and
// the file it points to is replaced. Anything else (a FIFO, a device such as /dev/full, an open
// descriptor such as /dev/stdout) cannot be replaced without destroying it, so it is written in
// place.
//
// On failure reason holds the system's own words ("No space left on device").
bool WriteFileSafely(const QString& path, QByteArrayView content, QString* reason);
