// Loading a four-ring project into the emulator and reading it back over loopback UDP, each
// against 924 raw UDP round trips of the same sizes; and a one-ring load over a pseudo-terminal
// paced like a 115200-baud wire, against the same exchanges made raw over that line. The
// controller side runs in its own thread throughout.

// lib
#include "bench/ControllerThread.h"
#include "bench/RatioMain.h"
#include "controller/CommandTransport.h"
#include "controller/PinnedPortLink.h"
#include "controller/ProjectTransfer.h"
#include "model/ProjectStore.h"
#include "tests/support/TestProjects.h"

// Qt
#include <QCoreApplication>
#include <QSerialPort>
#include <QTemporaryDir>

// Std
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using transfer::Block;
using transfer::FlashProtocol;

constexpr int kSerialBaud = 115200;
constexpr double kBitsPerSerialByte = 10; // start bit, 8 data bits, stop bit

std::unique_ptr<ProjectStore> MakeProject(int rings)
{
    auto store = std::make_unique<ProjectStore>();
    MakeRings(*store, rings, 2);
    return store;
}

// The commands of a load of the project's rings with the ring-aware set, in order.
std::vector<QByteArray> WriteCommands(const ProjectStore& store)
{
    std::vector<QByteArray> commands;
    for (int r = 0; r < store.ringCount(); ++r) {
        RingImage ring = store.slot(r);
        StampRingFrame(ring, true);
        for (const Block block : {Block::Project, Block::Programs}) {
            const layout::ConstBytes bytes = block == Block::Project
                                                 ? layout::ConstBytes(ring.project)
                                                 : layout::ConstBytes(ring.programs);
            for (int i = 0; i < transfer::PacketCount(block); ++i) {
                const auto packet = transfer::PacketAt(block, i);
                const auto command =
                    transfer::WriteCommand(FlashProtocol::RingAware, block, r, packet.offset,
                                           bytes.subspan(packet.offset, packet.count));
                commands.push_back(QByteArray::fromStdString(command));
            }
        }
    }
    return commands;
}

std::vector<QByteArray> ReadCommands(int rings)
{
    std::vector<QByteArray> commands;
    for (int r = 0; r < rings; ++r)
        for (const Block block : {Block::Project, Block::Programs})
            for (int i = 0; i < transfer::PacketCount(block); ++i)
                commands.push_back(QByteArray::fromStdString(transfer::ReadCommand(
                    FlashProtocol::RingAware, block, r, transfer::PacketAt(block, i))));
    return commands;
}

// The transport pointed at the emulator on its thread.
struct UdpSetup {
    UdpSetup()
    {
        transport.StartUdp();
        controller = std::make_unique<ControllerThread>(ControllerThread::Kind::Emulator,
                                                        transport.receivePort());
        transport.setActiveLinkUdp(true);
        transport.SetUdpDestination(QStringLiteral("127.000.000.001"), controller->port());
    }

    CommandTransport transport{0, QStringLiteral("bench-config.str")};
    std::unique_ptr<ControllerThread> controller;
    std::unique_ptr<ProjectStore> store = MakeProject(layout::kMaxRings);
    SilentTransferFeedback feedback{true}; // the bench project loads, warnings or not
    ProjectTransfer engine{transport, *store, feedback};
};

void BM_Upload4RingsUdp(benchmark::State& state)
{
    UdpSetup setup;
    for (auto _ : state)
        if (setup.engine.UploadProject() != ProjectTransfer::UploadResult::Loaded)
            return state.SkipWithError("the load failed");
}

void BM_ReadBack4RingsUdp(benchmark::State& state)
{
    UdpSetup setup;
    if (setup.engine.UploadProject() != ProjectTransfer::UploadResult::Loaded)
        return state.SkipWithError("the load failed");
    for (auto _ : state)
        if (setup.engine.DownloadProject() != layout::kMaxRings)
            return state.SkipWithError("the read-back failed");
}

// Each command as one datagram to an echo that answers with `answer`, one after the other.
void RawUdpRoundTrips(benchmark::State& state, const std::vector<QByteArray>& commands,
                      const QByteArray& answer)
{
    ControllerThread echo(ControllerThread::Kind::Echo, 0, answer);
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    for (auto _ : state) {
        for (const auto& command : commands) {
            socket.writeDatagram(command, QHostAddress::LocalHost, echo.port());
            if (!socket.waitForReadyRead(1000))
                return state.SkipWithError("no echo");
            benchmark::DoNotOptimize(socket.receiveDatagram());
        }
    }
}

void BM_RawWriteRoundTrips924(benchmark::State& state)
{
    RawUdpRoundTrips(state, WriteCommands(*MakeProject(layout::kMaxRings)),
                     QByteArrayLiteral("SUCCESS:"));
}

void BM_RawReadRoundTrips924(benchmark::State& state)
{
    RawUdpRoundTrips(state, ReadCommands(layout::kMaxRings), "SUCCESS:" + QByteArray(1024, 'A'));
}

// The exchanges of a one-ring load into a four-ring controller: probe, version, the ring, and
// one zero packet per block of rings 2 to 4.
std::vector<QByteArray> OneRingLoadCommands()
{
    std::vector<QByteArray> commands{transfer::kProbeRingAware, transfer::kGetVersion};
    for (auto& command : WriteCommands(*MakeProject(1)))
        commands.push_back(std::move(command));
    for (int r = 1; r < layout::kMaxRings; ++r)
        for (const Block block : {Block::Project, Block::Programs})
            commands.push_back(QByteArray::fromStdString(transfer::EraseCommand(block, r)));
    return commands;
}

void BM_Upload1RingSerial115200(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyDK"));
    ControllerThread controller(ControllerThread::Kind::SerialEmulator, 0, {}, link, kSerialBaud);
    if (!controller.ready())
        return state.SkipWithError("no pseudo-terminal");
    CommandTransport transport(0, dir.filePath(QStringLiteral("config.str")));
    transport.setActiveLinkUdp(false);
    PinnedPortLink serial(transport, link);
    auto store = MakeProject(1);
    SilentTransferFeedback feedback(true);
    ProjectTransfer engine(serial, *store, feedback);
    for (auto _ : state)
        if (engine.UploadProject() != ProjectTransfer::UploadResult::Loaded)
            return state.SkipWithError("the load failed");
    transport.CloseSerialPort();
}

// The same exchanges written raw to the paced line, each waiting for its answer's line end.
void BM_RawSerialRoundTrips(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyDK"));
    ControllerThread controller(ControllerThread::Kind::SerialEmulator, 0, {}, link, kSerialBaud);
    QSerialPort port(link);
    if (!controller.ready() || !port.open(QIODevice::ReadWrite))
        return state.SkipWithError("no pseudo-terminal");
    const auto commands = OneRingLoadCommands();
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& command : commands) {
            port.write(command + "\r\n");
            QByteArray answer;
            while (!answer.endsWith('\n')) {
                if (!port.waitForReadyRead(2000))
                    return state.SkipWithError("no answer");
                answer += port.readAll();
            }
            bytes += command.size() + 2 + answer.size();
        }
    }
    // What the bytes of both directions take on the wire, for comparison with either time.
    state.counters["wire_seconds"] = static_cast<double>(bytes) * kBitsPerSerialByte / kSerialBaud;
}

BENCHMARK(BM_Upload4RingsUdp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawWriteRoundTrips924)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadBack4RingsUdp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RawReadRoundTrips924)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Upload1RingSerial115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RawSerialRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_Upload4RingsUdp/iterations:3/real_time",
                                     "BM_RawWriteRoundTrips924/iterations:3/real_time"},
                                    {"BM_ReadBack4RingsUdp/iterations:3/real_time",
                                     "BM_RawReadRoundTrips924/iterations:3/real_time"},
                                    {"BM_Upload1RingSerial115200/iterations:1/real_time",
                                     "BM_RawSerialRoundTrips/iterations:1/real_time"}});
}
