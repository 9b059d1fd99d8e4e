/*
 * Helpers for the controller's text answers: finding where a success result begins, splitting a
 * result into space-separated fields and key=value pairs, and converting bytes to and from
 * uppercase hexadecimal text. ParseAnswerMap builds on SplitAnswerFields, and IsHexText and
 * FromHexText judge digits by the same HexDigitValue rule.
 */
#include "link/AnswerText.h"

// Std
#include <algorithm>

namespace {

// Accepts digits in either case; -1 marks any other character, which IsHexText rejects and which
// ends decoding in FromHexText.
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

std::optional<std::size_t> SuccessResultStart(std::string_view answer)
{
    const auto marker = answer.find(kSuccessMarker);
    if (marker == std::string_view::npos)
        return std::nullopt;
    // The result starts right after the first marker, so callers that drop this many characters
    // also drop any echo or noise in front of it.
    return marker + kSuccessMarker.size();
}

std::vector<std::string> SplitAnswerFields(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    // At most kMaxAnswerFields fields are taken and later text is ignored. Runs of spaces act as
    // one separator and outer spaces give no empty field: "  a  b " yields "a" and "b".
    while (fields.size() < kMaxAnswerFields) {
        pos = text.find_first_not_of(' ', pos);
        if (pos == std::string_view::npos)
            break;
        const auto end = text.find(' ', pos);
        fields.emplace_back(
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        // Left on the space itself; the next find_first_not_of skips it.
        pos = end;
    }
    return fields;
}

std::string AnswerMap::value(const std::string& key) const
{
    const auto it = m_entries.find(key);
    // A missing key and a key with an empty value both give an empty string.
    return it == m_entries.end() ? std::string{} : it->second;
}

void ParseAnswerMap(std::string_view text, AnswerMap& map)
{
    // Entries are added to the map as given, without clearing it first; fields without '=' are
    // skipped, and only the first '=' splits, so "k=a=b" sets k to "a=b".
    for (const auto& field : SplitAnswerFields(text)) {
        const auto eq = field.find('=');
        if (eq != std::string::npos)
            map.set(field.substr(0, eq), field.substr(eq + 1));
    }
}

std::string ToHexText(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Two digits per byte, high nibble first: 0x3C becomes "3C".
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

bool IsHexText(std::string_view text)
{
    // Empty text counts as hexadecimal.
    return std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

std::size_t FromHexText(std::string_view text, std::span<std::uint8_t> destination)
{
    std::size_t n = 0;
    // Decodes while a whole pair and room remain, so an odd last character is ignored; the first
    // bad pair stops it. The count of bytes written is returned: "1A2G" into four bytes gives 1.
    for (; n < destination.size() && 2 * n + 1 < text.size(); ++n) {
        const int high = HexDigitValue(text[2 * n]);
        const int low = HexDigitValue(text[2 * n + 1]);
        if (high < 0 || low < 0)
            break;
        destination[n] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return n;
}
