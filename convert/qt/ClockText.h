#pragma once

// Qt
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Std
#include <optional>

// The controller clock's date and time as text: two-digit day, month, four-digit year, a hyphen,
// then hours (00..23), minutes and seconds, in local time without a zone: 08.02.2017-11:00:00.
// Header-only, so that the emulator reads and writes its clock the same way.

inline const QString kClockTextFormat = QStringLiteral("dd.MM.yyyy-HH:mm:ss");

[[nodiscard]] inline QByteArray ClockText(const QDateTime& time)
{
    return time.toString(kClockTextFormat).toLatin1();
}

// The clock chip counts the years 2000..2099: a time outside them cannot be set.
inline constexpr int kClockFirstYear = 2000;
inline constexpr int kClockLastYear = 2099;
inline const QDateTime kClockEarliest(QDate(kClockFirstYear, 1, 1), QTime(0, 0));
inline const QDateTime kClockLatest(QDate(kClockLastYear, 12, 31), QTime(23, 59, 59));

[[nodiscard]] inline bool InClockYears(const QDateTime& time)
{
    const int year = time.date().year();
    return year >= kClockFirstYear && year <= kClockLastYear;
}

// Only text in exactly that form, naming a date and time that exist in local time.
[[nodiscard]] inline std::optional<QDateTime> ParseClockText(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, kClockTextFormat);
    // The round trip refuses single digits, and a time that a clock change skips.
    if (!time.isValid() || time.toString(kClockTextFormat) != text)
        return std::nullopt;
    return time;
}
