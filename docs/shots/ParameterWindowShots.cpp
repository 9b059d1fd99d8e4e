// lib
#include "app/AppWindows.h"
#include "docs/shots/Shot.h"
#include "model/ProjectDocument.h"
#include "params/Fazas.h"
#include "params/Guard.h"

// Qt
#include <QTabWidget>

namespace {

using namespace layout;

// A crossing of two roads with a pedestrian crossing: five directions, four phases.
void PrepareSampleIntersection(AppWindows& windows)
{
    // Writes straight into the current slot's project block, so every window opened afterwards
    // shows these values.
    auto& block = windows.context().document.store().current().project;
    block[project::kDirectionCount] = 5;
    // Rows are templates 0..3 and columns are directions 0..4; 1 marks a direction green in that
    // template, so template 0 opens directions 0 and 2.
    const int greens[][5] = {{1, 0, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}};
    for (int t = 0; t < 4; ++t)
        for (int d = 0; d < 5; ++d)
            TemplateState(block, t, d) = static_cast<std::uint8_t>(greens[t][d]);
    // Each pair is marked in both orders with a time per order; for {0, 3}, a + b = 3 gives 3 + 0
    // = 3 for 0 to 3 and 4 + 1 = 5 for 3 to 0.
    const std::pair<int, int> conflicts[] = {{0, 1}, {0, 3}, {2, 1}, {2, 3}, {4, 0}, {4, 2}};
    for (const auto& [a, b] : conflicts) {
        ConflictFlag(block, a, b) = ConflictFlag(block, b, a) = 1;
        ConflictTime(block, a, b) = static_cast<std::uint8_t>(3 + (a + b) % 3);
        ConflictTime(block, b, a) = static_cast<std::uint8_t>(4 + (a + b) % 2);
    }
}

// Shared by the four safety shots: the intersection is written before the window opens, so each
// tab shows its data, then tab 0..3 is selected.
QWidget* SafetyTab(AppWindows& windows, int tab)
{
    PrepareSampleIntersection(windows);
    auto* window = windows.safety();
    window->OpenWindow();
    window->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(tab);
    return window;
}

const ShotRegistration kTemplates({"phase-templates.png", [](AppWindows& windows) -> QWidget* {
                                       PrepareSampleIntersection(windows);
                                       auto* window = windows.templates();
                                       window->OpenWindow();
                                       // Direction 2 green in template 1 conflicts with direction
                                       // 1: both cells carry the conflict mark.
                                       window->StringGrid1SelectCell(1, 2);
                                       return window;
                                   }});
// One registration per safety tab; the pictures differ only in the tab index passed to SafetyTab.
const ShotRegistration kFlags({"safety-flags.png", [](AppWindows& w) { return SafetyTab(w, 0); }});
const ShotRegistration kTimes({"safety-times.png", [](AppWindows& w) { return SafetyTab(w, 1); }});
const ShotRegistration kIntergreen({"safety-intergreen.png",
                                    [](AppWindows& w) { return SafetyTab(w, 2); }});
const ShotRegistration kFailures({"safety-failures.png",
                                  [](AppWindows& w) { return SafetyTab(w, 3); }});

} // namespace
