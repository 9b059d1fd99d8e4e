// One exchange of a 512-byte write packet with the emulator over loopback UDP through the
// configurator's transport, against a raw UDP round trip of the same sizes (the floor). The
// controller side runs in its own thread in both cases.

// lib
#include "bench/ControllerThread.h"
#include "bench/RatioMain.h"
#include "controller/CommandTransport.h"

// Qt
#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QUdpSocket>

// Std
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QByteArray kPacketCommand =
    "proj_flashwr 2A80 512 " + QByteArray(512, '\x5A').toHex().toUpper();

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
    ControllerThread controller(ControllerThread::Kind::Echo, 0, QByteArrayLiteral("SUCCESS:"));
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
    return RunBenchmarksWithRatios(
        argc, argv, {{"BM_TransportPacketExchange/real_time", "BM_RawUdpRoundTrip/real_time"}});
}
