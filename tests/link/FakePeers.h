#pragma once

// Qt
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTimer>
#include <QUdpSocket>

// Std
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

// Runs the event loop for a while, so that datagrams and serial pieces are delivered.
inline void ProcessEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A controller on loopback UDP that answers each datagram with what `answer` returns (nothing
// when it returns an empty text) and counts what it received.
class FakeUdpController : public QObject {
public:
    explicit FakeUdpController(const char* address = "127.0.0.1")
    {
        EXPECT_TRUE(m_socket.bind(QHostAddress(QString::fromLatin1(address)), 0));
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const auto datagram = m_socket.receiveDatagram();
                received.push_back(datagram.data());
                const QByteArray reply = answer ? answer(datagram.data()) : QByteArray{};
                if (reply.isEmpty())
                    continue;
                const auto to = datagram.senderAddress();
                const auto port = static_cast<quint16>(datagram.senderPort());
                const int delayMs = delayOf ? delayOf(datagram.data()) : answerDelayMs;
                if (delayMs == 0)
                    m_socket.writeDatagram(reply, to, port);
                else
                    QTimer::singleShot(delayMs, this, [this, reply, to, port] {
                        m_socket.writeDatagram(reply, to, port);
                    });
            }
        });
    }

    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    void sendTo(quint16 port, const QByteArray& bytes)
    {
        m_socket.writeDatagram(bytes, QHostAddress::LocalHost, port);
    }

    std::function<QByteArray(const QByteArray&)> answer;
    int answerDelayMs = 0;
    // The delay of the answer to one command, in place of answerDelayMs.
    std::function<int(const QByteArray& command)> delayOf;
    std::vector<QByteArray> received;

private:
    QUdpSocket m_socket;
};

// A pseudo-terminal pair: the transport opens the terminal side by its path; the test plays the
// controller on the other side, answering each command line with pieces written some
// milliseconds apart.
class FakeSerialController : public QObject {
public:
    FakeSerialController()
    {
        char name[256] = {};
        EXPECT_EQ(::openpty(&m_controller, &m_terminal, name, nullptr, nullptr), 0);
        m_path = QString::fromLatin1(name);
        ::fcntl(m_controller, F_SETFL, ::fcntl(m_controller, F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(m_controller, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[4096];
            const auto n = ::read(m_controller, buffer, sizeof buffer);
            if (n <= 0)
                return;
            m_line.append(buffer, n);
            for (auto end = m_line.indexOf("\r\n"); end >= 0; end = m_line.indexOf("\r\n")) {
                commands.push_back(m_line.left(end));
                m_line.remove(0, end + 2);
                int delay = 0;
                for (const auto& piece : pieces) {
                    QTimer::singleShot(delay, this, [this, piece] { write(piece); });
                    delay += 10;
                }
            }
        });
    }
    ~FakeSerialController() override
    {
        ::close(m_controller);
        ::close(m_terminal);
    }

    [[nodiscard]] QString path() const { return m_path; }
    void write(const QByteArray& bytes)
    {
        EXPECT_EQ(::write(m_controller, bytes.constData(), bytes.size()), bytes.size());
    }

    std::vector<QByteArray> pieces; // the answer to every command
    std::vector<QByteArray> commands;

private:
    int m_controller = -1;
    int m_terminal = -1;
    QString m_path;
    QByteArray m_line;
    QSocketNotifier* m_notifier = nullptr;
};
