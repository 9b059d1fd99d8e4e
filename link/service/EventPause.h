#pragma once

// Std
#include <functional>

// A pause of the given milliseconds during which the user interface keeps running, so that the
// window is neither frozen nor deaf to its buttons. Actions that pause take it as a function,
// so that tests can record the pauses instead of sitting through them.
using Pause = std::function<void(int milliseconds)>;

void PauseWithEvents(int milliseconds);
