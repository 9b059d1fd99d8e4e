#pragma once

// lib
#include "app/AppWindows.h"

// Std
#include <memory>

// Starts the configurator on the process-wide objects, in the order the program needs: the saved
// link settings, a new project, the windows, then the UDP endpoints. The program, the widget tests
// and the screenshots all start this way.
[[nodiscard]] std::unique_ptr<AppWindows> StartConfigurator(AppContext& context);
