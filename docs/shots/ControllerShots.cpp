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

// Qt
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Two vehicle approaches on groups 1 and 2 and two pedestrian crossings on groups 3 and 4: phase
// 1 lets approach 1 and the crossing beside it go, phase 2 approach 2 and the other crossing.
RingImage Crossroads()
{
    using namespace layout;
    ProjectStore store;
    store.NewProject();
    RingImage ring = store.current();
    auto& block = ring.project;
    block[project::kDirectionCount] = 4;
    for (int d = 0; d < 4; ++d) {
        const auto record = DirectionRecord(block, d);
        record[direction::kType] = d < 2 ? 0 : 1;
        for (const auto at : {direction::kRed1, direction::kYellow1, direction::kGreen1})
            record[at + direction::kGroup] = static_cast<std::uint8_t>(d + 1);
        TemplateState(block, 0, d) = d == 0 || d == 3 ? 1 : 0;
        TemplateState(block, 1, d) = d == 1 || d == 2 ? 1 : 0;
    }
    for (const auto& [from, to] : {std::pair{0, 1}, {0, 2}, {1, 3}, {2, 3}}) {
        ConflictFlag(block, from, to) = ConflictFlag(block, to, from) = 1;
        ConflictTime(block, from, to) = ConflictTime(block, to, from) = 2;
    }
    auto program = ProgramBytes(ring.programs, 0);
    WriteU16(PhaseRecord(program, 0), phase::kBasicTime, 25);
    WriteU16(PhaseRecord(program, 1), phase::kBasicTime, 18);
    return ring;
}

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
    form->findChild<EmulatorStandIn*>()->Run(Crossroads(),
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
    windows.context().document.store().current() = Crossroads();
    TForm10* form = ControllerWindow(windows, 0);
    auto* emulator = form->findChild<EmulatorStandIn*>();
    ControllerModel& model = emulator->model();
    QDateTime time(QDate(2024, 3, 1), QTime(8, 0, 0));
    emulator->Run(Crossroads(), time);
    model.setPhaseFault({.phase = 1, .delaySeconds = 4});
    form->signalWatch()->setClock([&model] { return model.clock().Now(); });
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
