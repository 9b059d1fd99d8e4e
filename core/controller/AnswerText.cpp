/*
 * Reads the controller's space-separated answers: locates the result after the success mark,
 * splits text into at most kMaxAnswerFields fields, and gathers KEY=VALUE fields into a map.
 */
#include "controller/AnswerText.h"

std::optional<std::size_t> SuccessResultStart(std::string_view answer)
{
    const auto marker = answer.find(kSuccessMarker);
    if (marker == std::string_view::npos)
        return std::nullopt;
    return marker + kSuccessMarker.size();
}

std::vector<std::string> SplitAnswerFields(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (fields.size() < kMaxAnswerFields) {
        pos = text.find_first_not_of(' ', pos);
        if (pos == std::string_view::npos)
            break;
        const auto end = text.find(' ', pos);
        fields.emplace_back(
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        // The search restarts at the space that ended the field, which the next find_first_not_of
        // skips: " a  b " gives "a" and "b".
        pos = end;
    }
    return fields;
}

std::string AnswerMap::value(const std::string& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? std::string{} : it->second;
}

void ParseAnswerMap(std::string_view text, AnswerMap& map)
{
    for (const auto& field : SplitAnswerFields(text)) {
        // The key ends at the first '=', so "a=b=c" stores key a with value b=c.
        const auto eq = field.find('=');
        if (eq != std::string::npos)
            map.set(field.substr(0, eq), field.substr(eq + 1));
    }
}
