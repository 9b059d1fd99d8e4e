#pragma once

// lib
#include "app/AppWindows.h"
#include "controller/CommandTransport.h"
#include "controller/Unit10.h"
#include "frontends/UdpFrontEnd.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "model/ProjectStore.h"

// Qt
#include <QObject>
#include <QTabWidget>

// Std
#include <memory>

// The emulator on loopback UDP with the program's transport pointed at it; owned by the window
// it serves.
class EmulatorStandIn : public QObject {
    Q_OBJECT
public:
    EmulatorStandIn(QObject& owner, CommandTransport& transport)
        : QObject(&owner)
    {
        transport.StartUdp();
        m_udp = std::make_unique<UdpFrontEnd>(m_model, m_faults, transport.receivePort());
        QString error;
        m_udp->Bind(QHostAddress::LocalHost, 0, &error);
        transport.setActiveLinkUdp(true);
        transport.SetUdpDestination(QStringLiteral("127.000.000.001"), m_udp->localPort());
    }

    [[nodiscard]] ControllerModel& model() { return m_model; }

    // Ring 1 of the flash holds the ring image, and the clock stands still at `time`.
    void Run(RingImage ring, const QDateTime& time)
    {
        StampRingFrame(ring, true);
        m_model.flash().WriteRing(0, ring);
        m_model.clock().SetSpeed(0);
        m_model.clock().Set(time);
    }

private:
    ControllerModel m_model{ControllerModel::Settings{}};
    FaultInjector m_faults;
    std::unique_ptr<UdpFrontEnd> m_udp;
};

// The controller window on the given tab, talking to an emulator of its own (found as its child
// EmulatorStandIn).
inline TForm10* ControllerWindow(AppWindows& windows, int tab)
{
    TForm10* form = windows.controller();
    new EmulatorStandIn(*form, windows.context().transport);
    form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(tab);
    form->OpenWindow();
    return form;
}
