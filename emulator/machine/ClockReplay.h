#pragma once

// Std
#include <chrono>
#include <optional>
#include <vector>

// The seconds that whoever follows the controller's clock (the journal, the conflict monitor)
// visits when the clock has gone on from `last` to `now`: every second after `last` up to `now`.
// Only `now` the first time, when the clock still stands at `last`, and when it was set back or
// on by more than an hour: what happened across such a jump is not replayed.
[[nodiscard]] std::vector<std::chrono::local_seconds>
SecondsToFollow(std::optional<std::chrono::local_seconds> last, std::chrono::local_seconds now);
