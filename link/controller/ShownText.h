#pragma once

// Qt
#include <QString>
#include <QStringView>

// Text from outside (a controller's answer, a stored address) as a message or a printed sheet
// shows it: a control character as \xNN, and with onlyAscii every character beyond ASCII too
// (each byte of such a text read as Latin-1 is one character), so that nothing in it can break a
// line or pass for something else.
[[nodiscard]] inline QString EscapedText(QStringView text, bool onlyAscii = false)
{
    QString shown;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (onlyAscii && code > 0x7F))
            shown += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// An answer quoted in a message: cut after some characters, so that a controller that sends a
// whole screen does not flood the line, and escaped.
[[nodiscard]] inline QString ShownAnswer(QStringView text)
{
    constexpr qsizetype kShownLength = 80;
    const QString shown = EscapedText(text.left(kShownLength));
    return text.size() <= kShownLength ? shown : shown + QStringLiteral("…");
}
