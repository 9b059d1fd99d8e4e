// The project settings window, one picture per tab; the link tab with USB chosen, so that the
// device behind each COM name shows.

// lib
#include "app/AppWindows.h"
#include "controller/CommandTransport.h"
#include "docs/shots/Shot.h"
#include "model/ProjectDocument.h"
#include "plans/Project.h"
#include "qt/ByteView.h"
#include "qt/Cp1251.h"

// Qt
#include <QTabWidget>

namespace {

using namespace layout;

// A two-ring intersection whose second ring follows the first with a shift.
QWidget* ProjectTab(AppWindows& windows, int tab)
{
    auto& store = windows.context().document.store();
    store.setRingCount(2);
    auto& block = store.current().project;
    WriteDescription(block, DescriptionField(AsStringView(ToCp1251(QStringLiteral(
                                "Перекресток ул. Ленина и пр. Мира\nДК №12, шкаф у дома 5")))));
    block[project::kExtensionBlocks] = 1;
    block[project::kJournalPhases] = 1;
    store.slot(1).project[project::kSyncFlag] = 1;
    WriteU16(store.slot(1).project, project::kSyncShift, 30);
    auto& link = windows.context().transport.settings();
    link.setLinkType(tab != 1);
    link.setComPort(1);

    auto* form = windows.settings();
    form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(tab);
    form->OpenWindow();
    return form;
}

const ShotRegistration kGeneral({"project-general.png",
                                 [](AppWindows& w) { return ProjectTab(w, 0); }});
const ShotRegistration kLink({"project-link.png", [](AppWindows& w) { return ProjectTab(w, 1); }});
const ShotRegistration kJournal({"project-journal.png",
                                 [](AppWindows& w) { return ProjectTab(w, 2); }});
const ShotRegistration kGps({"project-gps.png", [](AppWindows& w) { return ProjectTab(w, 3); }});
const ShotRegistration kSync({"project-sync.png", [](AppWindows& w) { return ProjectTab(w, 4); }});

} // namespace
