// lib
#include "app/AppWindows.h"
#include "docs/shots/FourPhaseProgram.h"
#include "docs/shots/Shot.h"
#include "editor/Unit1.h"

namespace {
// The main window itself is captured once the four-phase program has been built through its
// controls.
const ShotRegistration kMainWindow({"main-window.png", [](AppWindows& windows) -> QWidget* {
                                        PrepareFourPhaseProgram(*windows.main());
                                        return windows.main();
                                    }});
} // namespace
