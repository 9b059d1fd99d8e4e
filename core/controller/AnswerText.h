#pragma once

// lib
#include "model/HexText.h"

// Std
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The controller answers with words separated by spaces; these read them. Flash bytes travel as
// hexadecimal text (model/HexText.h).

inline constexpr std::size_t kMaxAnswerFields = 74;

// The mark of an answer to a command the controller carried out; the command's result follows it.
inline constexpr std::string_view kSuccessMarker = "SUCCESS:";

// Where the result starts in an answer that carries the success mark, or nothing when it carries
// none. The mark counts wherever it stands, as a controller may put other output before it.
[[nodiscard]] std::optional<std::size_t> SuccessResultStart(std::string_view answer);

// Splits at the space character only; a run of spaces is one separator, leading and trailing
// spaces give no empty field, and pieces after the 74th are dropped. CR and LF stay in their field.
[[nodiscard]] std::vector<std::string> SplitAnswerFields(std::string_view text);

// Key to value, case-sensitive, one value per key; a missing key reads as an empty value.
class AnswerMap {
public:
    [[nodiscard]] std::string value(const std::string& key) const;
    [[nodiscard]] bool contains(const std::string& key) const { return m_entries.contains(key); }
    [[nodiscard]] std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }
    void set(const std::string& key, std::string value) { m_entries[key] = std::move(value); }

private:
    std::map<std::string, std::string> m_entries;
};

// Adds the KEY=VALUE fields of the text to the map (the key ends at the first "="); fields
// without "=" are skipped, and an existing key takes the new value.
void ParseAnswerMap(std::string_view text, AnswerMap& map);
