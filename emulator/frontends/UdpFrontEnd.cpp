/*
 * Serves the controller model over UDP, one command per datagram. Each command goes to the model
 * unless the fault injector refuses it. The answer then passes through the injector and is sent as
 * many times as the injector's copy count. It goes to the sender's address, after the injector's
 * delay when there is one.
 */
#include "frontends/UdpFrontEnd.h"

// lib
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"

// Qt
#include <QNetworkDatagram>
#include <QTimer>

UdpFrontEnd::UdpFrontEnd(ControllerModel& model, FaultInjector& faults, quint16 replyPort,
                         QObject* parent)
    : QObject(parent),
      m_model(model),
      m_faults(faults),
      m_replyPort(replyPort)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpFrontEnd::ReadCommands);
}

bool UdpFrontEnd::Bind(const QHostAddress& address, quint16 port, QString* error)
{
    if (m_socket.bind(address, port))
        return true;
    *error = QStringLiteral("UDP %1:%2: %3")
                 .arg(address.toString())
                 .arg(port)
                 .arg(m_socket.errorString());
    return false;
}

void UdpFrontEnd::ReadCommands()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // A refusal replaces the model's answer, and the command is not executed.
        const auto answer = m_faults.Apply(m_faults.Refuses() ? QByteArray(FaultInjector::kRefusal)
                                                              : m_model.Execute(datagram.data()));
        if (!answer)
            continue;
        const QHostAddress to = datagram.senderAddress();
        // A reply port of 0 answers to the port the datagram came from.
        const auto port = m_replyPort ? m_replyPort : static_cast<quint16>(datagram.senderPort());
        const int copies = m_faults.Copies();
        const int delay = m_faults.NextDelayMs();
        // The answer, address, port and copy count are captured by value, so a delayed send does
        // not depend on the loop's variables.
        const auto send = [this, a = *answer, to, port, copies] {
            // A copy count of 0 or less sends nothing.
            for (int i = 0; i < copies; ++i)
                m_socket.writeDatagram(a, to, port);
        };
        if (delay == 0)
            send();
        else
            QTimer::singleShot(delay, this, send);
    }
}
