// The answers of the live state monitor's poll ("get state 1" and "get lines") from an emulator
// running a four-ring project of 32 directions per ring on all 72 output groups, against the
// same poll of an emulator whose flash is erased. Both in-process, so the time is the
// emulator's own; and over loopback UDP through the configurator's transport, as a poll is felt.

// lib
#include "bench/ControllerThread.h"
#include "bench/RatioMain.h"
#include "controller/CommandTransport.h"
#include "machine/ControllerModel.h"
#include "model/ProjectStore.h"

// Qt
#include <QCoreApplication>

// Std
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace layout;

// Ring r: 32 transport directions on 16 groups of its own (groups 1..64 in all; the two
// directions of a group always go together, so the conflict monitor finds nothing), four phases
// opening every fourth direction, conflicts between the phases, a day of six slots, and
// rings 2..4 synchronised with a shift.
RingImage BusyRing(int r)
{
    ProjectStore store;
    store.NewProject();
    RingImage ring = store.current();
    auto& block = ring.project;
    block[project::kExtensionBlocks] = 8;
    block[project::kDirectionCount] = kMaxDirections;
    block[project::kRingCount] = kMaxRings;
    for (int d = 0; d < kMaxDirections; ++d) {
        const auto record = DirectionRecord(block, d);
        record[direction::kType] = 0;
        const auto group = static_cast<std::uint8_t>(16 * r + 4 * (d % 4) + (d / 4) % 4 + 1);
        for (const auto at : {direction::kRed1, direction::kYellow1, direction::kGreen1})
            record[at + direction::kGroup] = group;
        for (int t = 0; t < 4; ++t)
            TemplateState(block, t, d) = d % 4 == t ? 1 : 0;
        for (int k = 0; k < kMaxDirections; ++k)
            if (d % 4 != k % 4) {
                ConflictFlag(block, d, k) = 1;
                ConflictTime(block, d, k) = 3;
            }
    }
    for (int p = 0; p < kMaxPrograms; ++p) {
        auto program = ProgramBytes(ring.programs, p);
        program[program::kPhaseCount] = 4;
        for (int k = 0; k < 4; ++k) {
            auto record = PhaseRecord(program, k);
            WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(15 + 5 * k));
            record[phase::kTemplate] = static_cast<std::uint8_t>(k);
        }
    }
    auto plan = DayPlanRecord(block, 0);
    plan[dayplan::kSlotCount] = 6;
    for (int k = 0; k < 6; ++k) {
        plan[SlotOffset(k) + dayplan::kProgram] = static_cast<std::uint8_t>(k);
        WriteU32(plan, SlotOffset(k) + dayplan::kStart, static_cast<std::uint32_t>(k * 4 * 3600));
    }
    block[project::kSyncFlag] = r > 0 ? 1 : 0;
    WriteU16(block, project::kSyncShift, static_cast<std::uint16_t>(7 * r));
    StampRingFrame(ring, true);
    return ring;
}

void LoadBusyProject(ControllerModel& model)
{
    for (int r = 0; r < kMaxRings; ++r)
        model.flash().WriteRing(r, BusyRing(r));
}

void Poll(benchmark::State& state, bool busy)
{
    ControllerModel model({});
    if (busy)
        LoadBusyProject(model);
    // Every poll meets the next second of the clock, as the monitor's polls at real speed do:
    // nothing of one answer can serve the next.
    model.clock().SetSpeed(0);
    const QDateTime start(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC);
    model.clock().Set(start);
    model.PowerOn();
    if (busy && !model.Execute("get state 4").contains("WORK=PROGRAM")) {
        state.SkipWithError("the project does not run");
        return;
    }
    qint64 second = 0;
    for (auto _ : state) {
        model.clock().Set(start.addSecs(++second));
        benchmark::DoNotOptimize(model.Execute("get state 1"));
        benchmark::DoNotOptimize(model.Execute("get lines"));
    }
    for (int ring = 1; ring <= kMaxRings; ++ring)
        if (model.Execute("get state " + QByteArray::number(ring)).contains("LEVEL=ALARM"))
            state.SkipWithError("the conflict monitor stopped the project");
}

void BM_PollFourBusyRings(benchmark::State& state)
{
    Poll(state, true);
}

void BM_PollErasedFlash(benchmark::State& state)
{
    Poll(state, false);
}

void PollOverUdp(benchmark::State& state, bool busy)
{
    CommandTransport transport(0, QStringLiteral("bench-config.str"));
    if (!transport.StartUdp()) {
        state.SkipWithError("no UDP port");
        return;
    }
    ControllerThread controller(ControllerThread::Kind::Emulator, transport.receivePort());
    if (busy)
        controller.Run([](ControllerModel& model) { LoadBusyProject(model); });
    transport.setActiveLinkUdp(true);
    transport.SetUdpDestination(QStringLiteral("127.000.000.001"), controller.port());
    for (auto _ : state) {
        if (!transport.SendCommand("get state 1") || !transport.SendCommand("get lines")) {
            state.SkipWithError("no answer");
            return;
        }
    }
}

void BM_UdpPollFourBusyRings(benchmark::State& state)
{
    PollOverUdp(state, true);
}

void BM_UdpPollErasedFlash(benchmark::State& state)
{
    PollOverUdp(state, false);
}

BENCHMARK(BM_PollFourBusyRings)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PollErasedFlash)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UdpPollFourBusyRings)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_UdpPollErasedFlash)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_PollFourBusyRings/real_time", "BM_PollErasedFlash/real_time"},
         {"BM_UdpPollFourBusyRings/real_time", "BM_UdpPollErasedFlash/real_time"}});
}
