// One exchange of a 512-byte write packet with the emulator over loopback UDP through the
// configurator's transport, against a raw UDP round trip of the same sizes (the floor). The
// controller side runs in its own thread in both cases.

// lib
#include "bench/RatioMain.h"
#include "emulator/ControllerModel.h"
#include "emulator/FaultInjector.h"
#include "emulator/UdpFrontEnd.h"
#include "link/CommandTransport.h"

// Qt
#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

// Std
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QByteArray kPacketCommand = "proj_flashwr 2A80 512 " + QByteArray(512, '\x5A').toHex().toUpper();
const QByteArray kAnswer = QByteArrayLiteral("SUCCESS:");

// The controller side on its own thread: the emulator, or an echo that answers "SUCCESS:".
class ControllerThread {
public:
    enum class Kind { Emulator, Echo };

    ControllerThread(Kind kind, quint16 replyPort)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, kind, replyPort] {
                if (kind == Kind::Emulator) {
                    m_model = std::make_unique<ControllerModel>(ControllerModel::Settings{});
                    m_udp = std::make_unique<UdpFrontEnd>(*m_model, m_faults, replyPort);
                    QString error;
                    m_udp->Bind(QHostAddress::LocalHost, 0, &error);
                    m_port = m_udp->localPort();
                } else {
                    m_echo = std::make_unique<QUdpSocket>();
                    m_echo->bind(QHostAddress::LocalHost, 0);
                    QObject::connect(m_echo.get(), &QUdpSocket::readyRead, m_echo.get(), [this] {
                        while (m_echo->hasPendingDatagrams()) {
                            const auto datagram = m_echo->receiveDatagram();
                            m_echo->writeDatagram(kAnswer, datagram.senderAddress(),
                                                  quint16(datagram.senderPort()));
                        }
                    });
                    m_port = m_echo->localPort();
                }
            },
            Qt::BlockingQueuedConnection);
    }

    ~ControllerThread()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_udp.reset();
                m_model.reset();
                m_echo.reset();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    [[nodiscard]] quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context;
    FaultInjector m_faults;
    std::unique_ptr<ControllerModel> m_model;
    std::unique_ptr<UdpFrontEnd> m_udp;
    std::unique_ptr<QUdpSocket> m_echo;
    quint16 m_port = 0;
};

void BM_TransportPacketExchange(benchmark::State& state)
{
    CommandTransport transport(0, QStringLiteral("bench-config.str"));
    if (!transport.StartUdp()) {
        state.SkipWithError("no UDP port");
        return;
    }
    ControllerThread controller(ControllerThread::Kind::Emulator, transport.receivePort());
    transport.setActiveLinkUdp(true);
    transport.SetUdpDestination(QStringLiteral("127.000.000.001"), controller.port());
    for (auto _ : state) {
        if (!transport.SendCommand(kPacketCommand)) {
            state.SkipWithError("the emulator did not accept the packet");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kPacketCommand.size());
}

void BM_RawUdpRoundTrip(benchmark::State& state)
{
    ControllerThread controller(ControllerThread::Kind::Echo, 0);
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    for (auto _ : state) {
        socket.writeDatagram(kPacketCommand, QHostAddress::LocalHost, controller.port());
        if (!socket.waitForReadyRead(1000)) {
            state.SkipWithError("no echo");
            return;
        }
        benchmark::DoNotOptimize(socket.receiveDatagram());
    }
    state.SetBytesProcessed(state.iterations() * kPacketCommand.size());
}

BENCHMARK(BM_TransportPacketExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawUdpRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_TransportPacketExchange/real_time",
                                     "BM_RawUdpRoundTrip/real_time"}});
}
