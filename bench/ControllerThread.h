#pragma once

// lib
#include "frontends/PtyFrontEnd.h"
#include "frontends/UdpFrontEnd.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"

// Qt
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

// Std
#include <functional>
#include <memory>

// The controller side of a benchmark on its own thread, as a real controller would be: the
// emulator over UDP or over a paced pseudo-terminal, or a UDP echo that answers every datagram
// with a fixed text (the floor a transport cannot beat).
class ControllerThread {
public:
    enum class Kind { Emulator, SerialEmulator, Echo };

    // replyPort: where the emulator's UDP answers go. echoAnswer: the echo's answer.
    // serialLink and baud: the pseudo-terminal's symbolic link and the pace of its line.
    ControllerThread(Kind kind, quint16 replyPort, QByteArray echoAnswer = {},
                     QString serialLink = {}, int baud = 0)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [=, this] {
                QString error;
                if (kind == Kind::Echo) {
                    m_echo = std::make_unique<QUdpSocket>();
                    m_echo->bind(QHostAddress::LocalHost, 0);
                    QObject::connect(
                        m_echo.get(), &QUdpSocket::readyRead, m_echo.get(), [this, echoAnswer] {
                            while (m_echo->hasPendingDatagrams()) {
                                const auto datagram = m_echo->receiveDatagram();
                                m_echo->writeDatagram(echoAnswer, datagram.senderAddress(),
                                                      quint16(datagram.senderPort()));
                            }
                        });
                    m_port = m_echo->localPort();
                    return;
                }
                m_model = std::make_unique<ControllerModel>(ControllerModel::Settings{});
                if (kind == Kind::SerialEmulator) {
                    m_pty = std::make_unique<PtyFrontEnd>(*m_model, m_faults, baud);
                    m_ready = m_pty->Open(serialLink, &error);
                    return;
                }
                m_udp = std::make_unique<UdpFrontEnd>(*m_model, m_faults, replyPort);
                m_ready = m_udp->Bind(QHostAddress::LocalHost, 0, &error);
                m_port = m_udp->localPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~ControllerThread()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_udp.reset();
                m_pty.reset();
                m_model.reset();
                m_echo.reset();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    [[nodiscard]] quint16 port() const { return m_port; }
    // Runs `work` on the emulator in its own thread, before the measurement begins.
    void Run(const std::function<void(ControllerModel&)>& work)
    {
        QMetaObject::invokeMethod(
            &m_context, [&] { work(*m_model); }, Qt::BlockingQueuedConnection);
    }
    [[nodiscard]] bool ready() const { return m_ready || m_echo; }

private:
    QThread m_thread;
    QObject m_context;
    FaultInjector m_faults;
    std::unique_ptr<ControllerModel> m_model;
    std::unique_ptr<UdpFrontEnd> m_udp;
    std::unique_ptr<PtyFrontEnd> m_pty;
    std::unique_ptr<QUdpSocket> m_echo;
    quint16 m_port = 0;
    bool m_ready = false;
};
