/*
 * Converts bytes to and from upper-case hexadecimal text, two digits per byte, and tests whether
 * text holds only hex digits.
 */
#include "model/HexText.h"

// Std
#include <algorithm>

namespace {

// Gives 0..15 for a hex digit and -1 for any other character, which both callers treat as a
// rejection.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string ToHexText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

bool IsHexText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

std::size_t FromHexText(std::string_view text, std::span<std::uint8_t> destination)
{
    std::size_t n = 0;
    // Decoding stops at the destination's size, at an odd trailing digit, or at a bad pair. For
    // example, "A1F" into four bytes writes only 0xA1 and returns 1.
    for (; n < destination.size() && 2 * n + 1 < text.size(); ++n) {
        const int high = HexDigitValue(text[2 * n]);
        const int low = HexDigitValue(text[2 * n + 1]);
        if (high < 0 || low < 0)
            break;
        destination[n] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return n;
}
