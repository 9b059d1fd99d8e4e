/*
 * Parses edit field text into whole numbers and builds the out-of-range message that callers
 * return as their refusal text.
 */
#include "params/WholeNumber.h"

// Std
#include <charconv>
#include <limits>

std::string OutOfRangeText(std::string_view field, long long minimum, long long maximum)
{
    return "«" + std::string(field) + "»: допустимо от " + std::to_string(minimum) + " до "
           + std::to_string(maximum);
}

std::optional<long long> ParseWholeNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    // Only spaces are trimmed. A tab or any other blank makes the text fail the digit check below.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A lone sign such as "-" is empty once the sign is removed, so it reads as no number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;

    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<long long>::max();
    return negative ? -value : value;
}
