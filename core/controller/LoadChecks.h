#pragma once

// Std
#include <optional>
#include <string>
#include <vector>

class ProjectStore;

// The checks that may refuse a load into the controller, in the order a load runs them, over
// every ring that will be loaded: the texts of those that fail, each naming the ring (or rings)
// where it failed. A load stops at the first; the command-line check reports them all.
[[nodiscard]] std::vector<std::string> FailedLoadChecks(const ProjectStore& store);

// The text of the first check that fails, or nothing when the project may be loaded.
[[nodiscard]] std::optional<std::string> LoadRefusalText(const ProjectStore& store);
