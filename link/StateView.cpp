/*
 * Turns a controller's KEY=VALUE answer text into a map, and the map into the monitor's panel
 * texts and output-column lines. AddAnswerPairs fills an AnswerMap, and Value reads it back,
 * giving an empty value for a missing key. PanelsFromAnswer and OutputColumnLines render from that
 * map, and OutputsShown caps how many lines a column gets.
 */
#include "link/StateView.h"

// Std
#include <algorithm>

namespace state {

namespace {

constexpr int kOutputsPerBlock = 8;
constexpr int kMaxExtensionBlocks = 8;

// Returns the replacement from the first table entry equal to value. An unmatched value is kept or
// becomes empty, depending on keepOthers.
std::string Translated(const std::string& value,
                       std::initializer_list<std::pair<const char*, const char*>> table, bool keepOthers)
{
    for (const auto& [from, to] : table)
        if (value == from)
            return to;
    return keepOthers ? value : std::string();
}

} // namespace

std::string Value(const AnswerMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

void AddAnswerPairs(AnswerMap& map, std::string_view text)
{
    constexpr int kMaxFields = 74;
    int fields = 0;
    std::size_t position = 0;
    while (fields < kMaxFields) {
        position = text.find_first_not_of(' ', position);
        if (position == std::string_view::npos)
            break;
        // For the last field, find returns npos; min clamps it to the end of the text.
        const std::size_t end = std::min(text.find(' ', position), text.size());
        const std::string_view field = text.substr(position, end - position);
        ++fields;
        // A field without '=' still counts toward the limit but adds nothing. A repeated key keeps
        // its last value.
        if (const std::size_t equals = field.find('='); equals != std::string_view::npos)
            map[std::string(field.substr(0, equals))] = std::string(field.substr(equals + 1));
        position = end;
    }
}

StatePanels PanelsFromAnswer(const AnswerMap& map)
{
    StatePanels panels;
    const std::string work = Value(map, "WORK");
    // An unknown or missing WORK leaves the state, program and phase panels empty, but the source
    // panel is still filled below.
    if (work == "PROGRAM") {
        panels.state = "Программа";
        panels.program = Value(map, "PROGRAM");
        panels.programPhase = Value(map, "PROG_FAZA");
    } else if (work == "SINGLE_FAZA") {
        panels.state = "Отдельная фаза";
        panels.phase = Value(map, "SINGLE_FAZA");
    } else if (work == "SPEC_PROG") {
        panels.state = "Спец. программа";
        panels.specProgram = Translated(Value(map, "SPEC_PROG"), {{"FLASH", "ЖМ"}, {"OFF", "ОС"}}, true);
    }
    // Because keepOthers is false, an unrecognised LEVEL shows as an empty source panel.
    panels.source = Translated(Value(map, "LEVEL"),
                               {{"ALARM", "АВАРИЯ"},
                                {"TUMBLER", "ТУМБЛЕР"},
                                {"SERVICE", "СЕРВИС"},
                                {"VPU", "ВПУ"},
                                {"TVP", "ТВП"},
                                {"PLAN", "ПЛАН"}},
                               false);
    return panels;
}

std::optional<std::vector<std::string>> OutputColumnLines(const std::string& value, int outputsShown)
{
    if (value == "0")
        return std::nullopt;
    // A negative count acts as 0, and a short value gives only as many lines as it has characters.
    // For example, "101" with 16 outputs shown gives three lines.
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(std::max(outputsShown, 0)));
    std::vector<std::string> lines;
    lines.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        lines.push_back(std::to_string(i + 1) + ". " + (value[i] == '1' ? "ВКЛ" : "----"));
    return lines;
}

int OutputsShown(const ProjectBlock& block)
{
    // The extension count is capped at 8, so at most 72 outputs are shown. For example, 3
    // extension blocks give 8 × 4 = 32.
    const int extensionBlocks = std::min<int>(block[layout::project::kExtensionBlocks], kMaxExtensionBlocks);
    return kOutputsPerBlock * (1 + extensionBlocks);
}

} // namespace state
