#pragma once

// Std
#include <optional>
#include <string>
#include <string_view>

// Reads the text of an edit field as a whole number: optional blanks around it, an optional
// sign, decimal digits. Numbers beyond the range of long long saturate, so a long row of digits
// still reads as a large number. Empty when the text is not a whole number.
[[nodiscard]] std::optional<long long> ParseWholeNumber(std::string_view text);

// The refusal of a number typed into a field that holds minimum..maximum, naming the field and
// its range (UTF-8), so that the user knows what to type instead of seeing the value wrap.
[[nodiscard]] std::string OutOfRangeText(std::string_view field, long long minimum,
                                         long long maximum);
