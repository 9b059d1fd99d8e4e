#pragma once

class ProjectStore;

// The checks that may refuse a load into the controller, in the order they run: the text of
// the first that fails, or nullptr when the project may be loaded.
[[nodiscard]] const char* LoadRefusalText(const ProjectStore& store);
