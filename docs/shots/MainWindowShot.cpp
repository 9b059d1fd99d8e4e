// lib
#include "docs/shots/Shot.h"
#include "editor/Unit1.h"
#include "ui/AppWindows.h"

namespace {
const ShotRegistration kMainWindow({"main-window.png", [](AppWindows& windows) -> QWidget* {
                                        return windows.main();
                                    }});
} // namespace
