#pragma once

// Qt
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

class ControllerModel;
class FaultInjector;

// The controller's Ethernet side: one command per datagram, one answer datagram (no line ending)
// to the sender's address at the reply port.
class UdpFrontEnd : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 11991;
    static constexpr quint16 kDefaultReplyPort = 11990;

    // replyPort 0 answers to the port the command came from.
    UdpFrontEnd(ControllerModel& model, FaultInjector& faults, quint16 replyPort,
                QObject* parent = nullptr);

    bool Bind(const QHostAddress& address, quint16 port, QString* error);
    [[nodiscard]] quint16 localPort() const { return m_socket.localPort(); }

private:
    void ReadCommands();

    ControllerModel& m_model;
    FaultInjector& m_faults;
    quint16 m_replyPort;
    QUdpSocket m_socket;
};
