#pragma once

// Std
#include <vector>

class ProjectStore;

// The checks that may refuse a load into the controller, in the order a load runs them: the
// texts of those that fail. A load stops at the first; the command-line check reports them all.
[[nodiscard]] std::vector<const char*> FailedLoadChecks(const ProjectStore& store);

// The text of the first check that fails, or nullptr when the project may be loaded.
[[nodiscard]] const char* LoadRefusalText(const ProjectStore& store);
