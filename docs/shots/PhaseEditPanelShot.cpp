// lib
#include "app/AppWindows.h"
#include "docs/shots/FourPhaseProgram.h"
#include "docs/shots/Shot.h"
#include "editor/Unit1.h"

namespace {
// The panel open on direction 2 of phase 2, beside the bar that was clicked.
const ShotRegistration kPhaseEditPanel({"phase-edit-panel.png",
                                        [](AppWindows& windows) -> QWidget* {
                                            PrepareFourPhaseProgram(*windows.main());
                                            OpenPhaseEditPanel(*windows.main(), 1, 1);
                                            return windows.main();
                                        }});
} // namespace
