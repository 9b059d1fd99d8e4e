// lib
#include "app/AppWindows.h"
#include "docs/shots/FourPhaseProgram.h"
#include "docs/shots/Shot.h"
#include "editor/Unit1.h"
#include "model/ProjectDocument.h"
#include "safety/SafetyCheckWindow.h"

namespace {

using namespace layout;

// The four-phase program with a conflict marked in one order only between the two approaches,
// and template 1 opening both of them.
void PrepareConflict(AppWindows& windows)
{
    PrepareFourPhaseProgram(*windows.main());
    auto& block = windows.context().document.store().current().project;
    ConflictFlag(block, 0, 1) = 1;
    ConflictTime(block, 0, 1) = 5;
    TemplateState(block, 0, 1) = 1;
}

const ShotRegistration kSafetyCheck({"safety-check.png", [](AppWindows& windows) -> QWidget* {
                                         PrepareConflict(windows);
                                         auto* window = windows.safetyCheck();
                                         window->OpenWindow();
                                         return window;
                                     }});

// The same program in the main window: the seconds both approaches are green are marked.
const ShotRegistration kDiagramMarks({"diagram-marks.png", [](AppWindows& windows) -> QWidget* {
                                          PrepareConflict(windows);
                                          windows.main()->RefreshMainWindow();
                                          return windows.main();
                                      }});

} // namespace
