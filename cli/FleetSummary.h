#pragma once

// lib
#include "cli/JsonOutput.h"
#include "fleet/FleetRunner.h"

// Qt
#include <QString>

// Std
#include <vector>

// The summary of a fleet command: one row per controller with its name, link, result, the time
// it took and the detail; a table for people, JSON for scripts.

// The table, a header line first, the columns as wide as their longest cell.
[[nodiscard]] QString FleetTable(const std::vector<FleetResult>& results);
// [{"name", "link", "result", "ms", "detail", and the action's own fields}, ...].
[[nodiscard]] Json FleetJson(const std::vector<FleetResult>& results);
// "12/40 готово, 1 ошибка": how far the run is, for the progress line.
[[nodiscard]] QString FleetProgressText(int done, int total, int failed);
// Every controller succeeded.
[[nodiscard]] bool FleetSucceeded(const std::vector<FleetResult>& results);
