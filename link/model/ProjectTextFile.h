#pragma once

// lib
#include "model/ProjectText.h"

// Qt
#include <QByteArray>
#include <QString>
#include <QStringList>

// Std
#include <optional>
#include <vector>

class ProjectStore;

// The readable project text on disk: the Windows-1251 description through the one converter
// of the code page, files read whole and written atomically.

// The code page of the project description.
[[nodiscard]] TextCodec Cp1251TextCodec();

// The text of the document, as projecttext::ExportText writes it.
[[nodiscard]] QByteArray ProjectTextOf(layout::ConstBytes file, projecttext::Form form);

// The complete ring images of a project file, as stored; nothing (with a message) when the file
// cannot be read or holds no complete image.
[[nodiscard]] std::optional<QByteArray> ReadWholeRings(const QString& path, QString* error);

// The complete ring images of a project file, or of the file a project text at path builds over
// the new project's file (a text is a file whose first byte after white space is '{' and whose
// size is not that of whole ring images); nothing, with a message, on any fault.
[[nodiscard]] std::optional<QByteArray> ReadRingsOrText(const QString& path, QString* error);

// Builds a project file from the text at jsonPath over the base file (the new project's file
// when basePath is empty). Nothing, with a message naming the field, on any fault. A stored CRC
// kept as given that does not match its block adds a line to staleCrcs (ring, block, values).
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ImportProjectTextFile(const QString& jsonPath, const QString& basePath, QString* error,
                      QStringList* staleCrcs = nullptr);

// Writes bytes to path through the safe file writer (a regular file is replaced atomically, the
// previous one stays intact when anything fails); on failure error names the file and the reason.
bool WriteFileOrExplain(const QString& path, QByteArrayView bytes, QString* error);
