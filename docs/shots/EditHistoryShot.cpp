// The undo history after the edits that make the main window's four-phase program.

// lib
#include "app/AppWindows.h"
#include "docs/shots/FourPhaseProgram.h"
#include "docs/shots/Shot.h"
#include "editor/Unit1.h"

// Qt
#include <QAction>
#include <QUndoView>

namespace {
const ShotRegistration
    kEditHistory({"edit-history.png", [](AppWindows& windows) -> QWidget* {
                      TForm1& form = *windows.main();
                      PrepareFourPhaseProgram(form);
                      form.findChild<QAction*>(QStringLiteral("ActionHistory"))->trigger();
                      return form.findChild<QUndoView*>(QStringLiteral("HistoryView"));
                  }});
} // namespace
