// The controller window after a load into the emulator, and with the live state monitor
// following the emulator as it runs a small crossroads.

// lib
#include "app/AppWindows.h"
#include "controller/DifferencesWindow.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "docs/shots/ControllerStandIn.h"
#include "docs/shots/Shot.h"
#include "model/ProjectDocument.h"
#include "model/ProjectStore.h"
#include "qt/Cp1251.h"
#include "tests/support/TestProjects.h"

// Qt
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Answers the message box that ends a transfer, as the user would.
void AcceptMessageBoxes(QTimer& timer)
{
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    timer.start(50);
}

// After a two-ring load: rings 3 and 4 erased, the logs open under "Подробности".
QWidget* PrepareTransfer(AppWindows& windows)
{
    ProjectStore& store = windows.context().document.store();
    store.StoreCurrentRing();
    store.slot(1) = store.slot(0);
    store.setRingCount(2);
    TForm10* form = ControllerWindow(windows, 1);
    form->findChild<QToolButton*>(QStringLiteral("ToolButtonDetails"))->click();
    QTimer closer;
    AcceptMessageBoxes(closer);
    form->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    return form;
}

// "Следить" pressed and the first poll answered while the emulator runs the crossroads at a
// frozen moment of phase 1: approach 1 and the crossing beside it green, the others red.
QWidget* PrepareState(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 0);
    form->findChild<EmulatorStandIn*>()->Run(MakeCrossroads(),
                                             QDateTime(QDate(2024, 3, 1), QTime(8, 0, 29)));
    form->findChild<QToolButton*>(QStringLiteral("SpeedButtonWatch"))->click();
    QEventLoop loop;
    QObject::connect(form->monitor(), &StateMonitor::stateReceived, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return form;
}

// Commissioning: the crossroads in the configurator and in the emulator, watched for 80 seconds
// of its run, one poll a second, with phase 2 held 4 s longer than the project says.
QWidget* PrepareSignalWatch(AppWindows& windows)
{
    windows.context().document.store().current() = MakeCrossroads();
    TForm10* form = ControllerWindow(windows, 0);
    auto* emulator = form->findChild<EmulatorStandIn*>();
    ControllerModel& model = emulator->model();
    QDateTime time(QDate(2024, 3, 1), QTime(8, 0, 0));
    emulator->Run(MakeCrossroads(), time);
    model.setPhaseFault({.phase = 1, .delaySeconds = 4});
    form->signalWatch()->setClock([&model] { return model.clock().Now(); });
    // The controller's clock read at the start goes on as the polls' seconds do.
    form->signalWatch()->setSteadyClock(
        [&model, time] { return time.msecsTo(model.clock().Now()); });
    form->findChild<QToolButton*>(QStringLiteral("SpeedButtonWatch"))->click();
    // Each poll is made at its own moment of the frozen clock.
    for (int second = 0; second < 80; ++second) {
        model.clock().Set(time.addSecs(second));
        form->monitor()->PollState();
    }
    return form;
}

// "Сравнить с ДК" after the project was changed since its load: a phase time, a direction
// type, a day-plan slot and the description differ.
QWidget* PrepareComparison(AppWindows& windows)
{
    ProjectStore& store = windows.context().document.store();
    TForm10* form = ControllerWindow(windows, 1);
    QTimer closer;
    AcceptMessageBoxes(closer);
    form->findChild<QPushButton*>(QStringLiteral("Button3"))->click();

    using namespace layout;
    auto& project = store.current().project;
    project[project::kDirections + direction::kRecordSize + direction::kType] = 1;
    project[project::kDayPlans + dayplan::kSlots + dayplan::kMode] = 1;
    const QByteArray description = ToCp1251(QStringLiteral("Ленина – Мира"));
    std::copy(description.begin(), description.end(), project.begin() + project::kDescription);
    WriteU16(PhaseRecord(store.selectedProgramBytes(), 1), phase::kBasicTime, 25);
    form->findChild<QPushButton*>(QStringLiteral("ButtonCompare"))->click();
    return form->differencesWindow();
}

const ShotRegistration kTransfer({"controller-transfer.png", &PrepareTransfer});
const ShotRegistration kState({"controller-state.png", &PrepareState});
const ShotRegistration kSignalWatch({"controller-signal-watch.png", &PrepareSignalWatch});
const ShotRegistration kComparison({"controller-comparison.png", &PrepareComparison});

} // namespace
