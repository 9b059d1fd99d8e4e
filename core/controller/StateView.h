#pragma once

// lib
#include "controller/AnswerText.h"
#include "model/Structures.h"

// Std
#include <optional>
#include <string>
#include <vector>

// What the live state monitor shows for the KEY=VALUE pairs a controller reports.
namespace state {

// Texts of the six panels of the monitor.
struct StatePanels {
    std::string state; // "Состояние"
    std::string program; // "Программа"
    std::string phase; // "Фаза"
    std::string programPhase; // "№ фазы программы"
    std::string specProgram; // "Спец. программа"
    std::string source; // "Источник"
    bool operator==(const StatePanels&) const = default;
};

[[nodiscard]] StatePanels PanelsFromAnswer(const AnswerMap& map);

// The three output columns, in their order, with the key that feeds each.
inline constexpr const char* kChannelKeys[3] = {"RED_CHANNEL", "YEL_CHANNEL", "GREEN_CHANNEL"};

// Lines of an output column for a channel value: "1. ВКЛ" for a '1', "1. ----" otherwise, at
// most `outputsShown` lines. Nothing when the value is exactly "0": the column keeps its lines.
[[nodiscard]] std::optional<std::vector<std::string>> OutputColumnLines(const std::string& value,
                                                                        int outputsShown);

} // namespace state
