/*
 * Turns a controller's KEY=VALUE answer into the monitor's panel texts and output column lines.
 * PanelsFromAnswer chooses which panels to fill from WORK and maps code words through Translated.
 * OutputColumnLines renders one channel's string as numbered lines.
 */
#include "controller/StateView.h"

// Std
#include <algorithm>

namespace state {

namespace {

std::string Translated(const std::string& value,
                       std::initializer_list<std::pair<const char*, const char*>> table,
                       bool keepOthers)
{
    // The first matching pair wins. keepOthers decides whether an unmatched value passes through
    // unchanged or becomes empty.
    for (const auto& [from, to] : table)
        if (value == from)
            return to;
    return keepOthers ? value : std::string();
}

} // namespace

StatePanels PanelsFromAnswer(const AnswerMap& map)
{
    StatePanels panels;
    const std::string work = map.value("WORK");
    // Any other WORK leaves the state, program and phase panels empty; only the source panel is
    // filled.
    if (work == "PROGRAM") {
        panels.state = "Программа";
        panels.program = map.value("PROGRAM");
        // "Фаза" names the phase running whatever runs it; under a program that is its phase.
        panels.phase = map.value("PROG_FAZA");
        panels.programPhase = map.value("PROG_FAZA");
    } else if (work == "SINGLE_FAZA") {
        panels.state = "Отдельная фаза";
        panels.phase = map.value("SINGLE_FAZA");
    } else if (work == "SPEC_PROG") {
        panels.state = "Спец. программа";
        panels.specProgram =
            Translated(map.value("SPEC_PROG"), {{"FLASH", "ЖМ"}, {"OFF", "ОС"}}, true);
    }
    // An unknown or absent LEVEL leaves the source panel empty.
    panels.source = Translated(map.value("LEVEL"),
                               {{"ALARM", "АВАРИЯ"},
                                {"TUMBLER", "ТУМБЛЕР"},
                                {"SERVICE", "СЕРВИС"},
                                {"VPU", "ВПУ"},
                                {"TVP", "ТВП"},
                                {"PLAN", "ПЛАН"}},
                               false);
    return panels;
}

std::optional<std::vector<std::string>> OutputColumnLines(const std::string& value,
                                                          int outputsShown)
{
    // Any other value renders, and an empty string gives zero lines.
    if (value == "0")
        return std::nullopt;
    // Capped by both the value's length and outputsShown, with a negative count treated as 0.
    // "1010" with 3 gives "1. ВКЛ", "2. ----", "3. ВКЛ".
    const std::size_t n =
        std::min(value.size(), static_cast<std::size_t>(std::max(outputsShown, 0)));
    std::vector<std::string> lines;
    lines.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        lines.push_back(std::to_string(i + 1) + ". " + (value[i] == '1' ? "ВКЛ" : "----"));
    return lines;
}

} // namespace state
