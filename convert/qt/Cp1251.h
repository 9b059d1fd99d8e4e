#pragma once

// Qt
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

// Std
#include <optional>

// Windows-1251 exists only at the byte boundaries: the controller's answers and journal, the
// console's command text, the project description and the journal export. These two helpers are
// the only place that converts. Header-only, so the emulator shares them without linking the link
// layer.
//
// The codec comes from ICU and is always present on our platforms; should it be missing, text
// still passes: ASCII is the same in both, other characters become '?' on the way out.

[[nodiscard]] inline QByteArray ToCp1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

[[nodiscard]] inline QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// The first character of text that Windows-1251 has no byte for (the encoder would send a
// substitute byte in its place), or nothing when every character has one.
[[nodiscard]] inline std::optional<QString> FirstCharacterOutsideCp1251(const QString& text)
{
    if (!QStringEncoder("windows-1251").isValid())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (FromCp1251(ToCp1251(character)) != character)
            return character;
        i += length;
    }
    return std::nullopt;
}
