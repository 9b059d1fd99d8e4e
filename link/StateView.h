#pragma once

// lib
#include "model/Structures.h"

// Std
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the live state monitor shows for the KEY=VALUE pairs a controller reports.
namespace state {

// KEY=VALUE pairs of the controller's answers; keys are case-sensitive and a missing key reads
// as an empty value.
using AnswerMap = std::map<std::string, std::string>;

[[nodiscard]] std::string Value(const AnswerMap& map, const std::string& key);

// Adds the KEY=VALUE fields of an answer text to the map: the text splits at spaces into at
// most 74 fields; the key ends at the first "=", the value may be empty or hold more "=".
void AddAnswerPairs(AnswerMap& map, std::string_view text);

// Texts of the six panels of the monitor.
struct StatePanels {
    std::string state;        // "Состояние"
    std::string program;      // "Программа"
    std::string phase;        // "Фаза"
    std::string programPhase; // "№ фазы программы"
    std::string specProgram;  // "Спец. программа"
    std::string source;       // "Источник"
    bool operator==(const StatePanels&) const = default;
};

[[nodiscard]] StatePanels PanelsFromAnswer(const AnswerMap& map);

// The three output columns, in their order, with the key that feeds each.
inline constexpr const char* kChannelKeys[3] = {"RED_CHANNEL", "YEL_CHANNEL", "GREEN_CHANNEL"};

// Lines of an output column for a channel value: "1. ВКЛ" for a '1', "1. ----" otherwise, at
// most `outputsShown` lines. Nothing when the value is exactly "0": the column keeps its lines.
[[nodiscard]] std::optional<std::vector<std::string>> OutputColumnLines(const std::string& value,
                                                                        int outputsShown);

// 8 outputs per block: the base block and the extension blocks of the ring (at most 8).
[[nodiscard]] int OutputsShown(const ProjectBlock& block);

} // namespace state
