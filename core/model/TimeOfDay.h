#pragma once

// Std
#include <cstdint>
#include <optional>
#include <string>

// "HH:MM:SS"; a time of 86400 s or more shows hours above 23 ("25:00:00"), so that a value
// from a file or the controller is shown as it is.
[[nodiscard]] std::string TimeOfDayText(std::uint32_t seconds);

// "Ч:ММ:СС" or "ЧЧ:ММ:СС" within one day, as seconds after midnight.
[[nodiscard]] std::optional<std::uint32_t> ParseTimeOfDay(const std::string& text);
