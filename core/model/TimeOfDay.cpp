/*
 * Converts between seconds after midnight and "H:MM:SS" text. Parsing accepts only a single day,
 * while formatting shows any value as it is.
 */
#include "model/TimeOfDay.h"

// Std
#include <charconv>
#include <cstdio>

std::string TimeOfDayText(std::uint32_t seconds)
{
    // Sixteen bytes hold the widest result: 4294967295 s gives 1193046 hours, so "1193046:28:15"
    // is 13 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// "Ч:ММ:СС" or "ЧЧ:ММ:СС" within one day.
std::optional<std::uint32_t> ParseTimeOfDay(const std::string& text)
{
    unsigned parts[3] = {};
    std::size_t position = 0;
    for (int i = 0; i < 3; ++i) {
        const char* begin = text.data() + position;
        const char* end = text.data() + text.size();
        const auto [next, error] = std::from_chars(begin, end, parts[i]);
        const auto digits = static_cast<std::size_t>(next - begin);
        // The hours take one or two digits, while the minutes and seconds take exactly two:
        // "7:05:00" passes, but "7:5:00" and "007:05:00" fail. A sign or a space makes from_chars
        // fail.
        if (error != std::errc{} || digits == 0 || digits > 2 || (i > 0 && digits != 2))
            return std::nullopt;
        position += digits;
        if (i < 2) {
            if (position >= text.size() || text[position] != ':')
                return std::nullopt;
            ++position;
        }
    }
    if (position != text.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    // For example, "23:59:59" gives 23*3600 + 59*60 + 59 = 86399, the largest value this accepts.
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}
