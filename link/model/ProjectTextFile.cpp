/*
 * Connects project files with their JSON text form through a CP1251 codec: exporting text,
 * importing text over a base, and reading whichever form a path holds. Both conversions of
 * Cp1251TextCodec refuse any text that does not survive a round trip. ReadRingsOrText inspects the
 * start and size of a file to choose between ReadWholeRings and ImportProjectTextFile.
 * ImportProjectTextFile applies the text over either a new project or the whole rings of a base
 * file. WriteFileOrExplain wraps WriteFileSafely with a user message.
 */
#include "model/ProjectTextFile.h"

// lib
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "model/SafeFileWriter.h"
#include "qt/ByteView.h"
#include "qt/Cp1251.h"

// Qt
#include <QFile>

// Std
#include <algorithm>
#include <memory>

TextCodec Cp1251TextCodec()
{
    TextCodec codec;
    codec.toUtf8 = [](layout::ConstBytes bytes) -> std::optional<std::string> {
        const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
        const QString text = FromCp1251(raw);
        // If encoding the decoded text does not give back the same bytes, no text is returned, so
        // no byte is silently altered.
        if (ToCp1251(text) != raw)
            return std::nullopt;
        return text.toStdString();
    };
    codec.fromUtf8 = [](std::string_view utf8) -> std::optional<std::string> {
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const QByteArray encoded = ToCp1251(text);
        // A character with no CP1251 form fails the round trip and yields no bytes.
        if (FromCp1251(encoded) != text)
            return std::nullopt;
        return encoded.toStdString();
    };
    return codec;
}

QByteArray ProjectTextOf(layout::ConstBytes file, projecttext::Form form)
{
    return QByteArray::fromStdString(projecttext::ExportText(file, Cp1251TextCodec(), form));
}

std::optional<QByteArray> ReadWholeRings(const QString& path, QString* error)
{
    auto content = ReadProjectFileContent(path, error);
    if (!content)
        return std::nullopt;
    const int rings = CompleteRings(BytesOf(*content));
    if (rings == 0) {
        if (error)
            *error = NoWholeRingText(path);
        return std::nullopt;
    }
    // A partial ring at the end is dropped. For example, a file two and a half images long keeps
    // two images.
    content->truncate(static_cast<qsizetype>(layout::kRingImageSize) * rings);
    return content;
}

std::optional<QByteArray> ReadRingsOrText(const QString& path, QString* error)
{
    bool text = false;
    {
        QFile file(path);
        // A file that cannot be opened leaves text false, and ReadWholeRings then reports why.
        if (OpenRegularFile(file, nullptr)) {
            // peek does not consume the bytes; the file is closed at the end of this block.
            const QByteArray head = file.peek(4096);
            const auto first = std::find_if_not(head.begin(), head.end(), [](char c) {
                return c == ' ' || c == '\t' || c == '\n' || c == '\r';
            });
            const auto ring = static_cast<qint64>(layout::kRingImageSize);
            // A file counts as text only if its first non-blank byte is '{' and its size cannot be
            // whole rings. A file exactly two images long that starts with '{' is still read as
            // rings.
            text = first != head.end() && *first == '{'
                   && (file.size() < ring || file.size() % ring != 0);
        }
    }
    if (!text)
        return ReadWholeRings(path, error);
    const auto file = ImportProjectTextFile(path, {}, error);
    if (!file)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(file->data()),
                      static_cast<qsizetype>(file->size()));
}

std::optional<std::vector<std::uint8_t>> ImportProjectTextFile(const QString& jsonPath,
                                                               const QString& basePath,
                                                               QString* error,
                                                               QStringList* staleCrcs)
{
    QFile file(jsonPath);
    QString reason;
    if (!OpenRegularFile(file, &reason)) {
        if (error)
            *error = QStringLiteral("Не удалось открыть файл \"%1\":\n%2").arg(jsonPath, reason);
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    std::vector<std::uint8_t> base;
    // Without a base the text is applied over a new project's bytes.
    if (basePath.isEmpty()) {
        base = projecttext::NewProjectFileBytes();
    } else {
        // A base without one whole ring fails the import with that file's message.
        const auto baseContent = ReadWholeRings(basePath, error);
        if (!baseContent)
            return std::nullopt;
        const auto bytes = BytesOf(*baseContent);
        base.assign(bytes.begin(), bytes.end());
    }
    auto result = projecttext::ImportProjectText(AsStringView(text), base, Cp1251TextCodec());
    if (result.error) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(jsonPath,
                                                  QString::fromStdString(result.error->Text()));
        return std::nullopt;
    }
    // Stale CRCs are reported only when the caller passes a list; they do not fail the import.
    if (staleCrcs)
        for (const auto& stale : result.staleCrcs)
            staleCrcs->append(QString::fromStdString(stale.Text()));
    return std::move(result.file);
}

bool WriteFileOrExplain(const QString& path, QByteArrayView bytes, QString* error)
{
    QString reason;
    // On failure the caller gets a message holding both the path and WriteFileSafely's reason.
    if (WriteFileSafely(path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("Не удалось записать файл \"%1\":\n%2").arg(path, reason);
    return false;
}
