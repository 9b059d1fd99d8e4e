// The controller window after a load into the emulator, and with the live state monitor
// following the emulator.

// lib
#include "docs/shots/ControllerStandIn.h"
#include "docs/shots/Shot.h"
#include "link/StateMonitor.h"
#include "link/Unit10.h"
#include "model/ProjectDocument.h"
#include "ui/AppWindows.h"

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

// "Следить" pressed and the first poll answered.
QWidget* PrepareState(AppWindows& windows)
{
    TForm10* form = ControllerWindow(windows, 0);
    form->findChild<QToolButton*>(QStringLiteral("SpeedButtonWatch"))->click();
    QEventLoop loop;
    QObject::connect(form->monitor(), &StateMonitor::stateReceived, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return form;
}

const ShotRegistration kTransfer({"controller-transfer.png", &PrepareTransfer});
const ShotRegistration kState({"controller-state.png", &PrepareState});

} // namespace
