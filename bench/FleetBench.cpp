// configvirm-cli fleet compare of 200 emulated controllers over loopback UDP with --jobs 32,
// against comparing one of them alone with the same tool; and the tool's peak memory. Both by the
// seals, as the command compares, and with --full, which reads every ring back whole. The
// emulators run in this process, each on a thread of its own; the tool runs as the user runs it.

// lib
#include "bench/ControllerThread.h"
#include "bench/RatioMain.h"
#include "model/ProjectFile.h"
#include "tests/support/TestProjects.h"

// Qt
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Std
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kControllers = 200;
constexpr const char* kJobs = "32";
constexpr const char* kTimeProgram = "/usr/bin/time";

// The fleet: every emulator holding the same four-ring project, and the inventories of all of
// them and of the first alone.
class Fleet {
public:
    Fleet()
    {
        auto store = std::make_unique<ProjectStore>();
        MakeRings(*store, layout::kMaxRings, 2);
        store->StoreCurrentRing();
        QString error;
        m_ready = SaveProjectFile(*store, m_dir.filePath(QStringLiteral("record.virm")), &error);

        QByteArray all = "name,link,project,tags\n";
        for (int i = 0; i < kControllers; ++i) {
            m_controllers.push_back(
                std::make_unique<ControllerThread>(ControllerThread::Kind::Emulator, 0));
            const QByteArray row = "c" + QByteArray::number(i) + ",udp:127.0.0.1:"
                                   + QByteArray::number(m_controllers.back()->port())
                                   + ",record.virm,\n";
            all += row;
            if (i == 0)
                m_ready = m_ready && Write("one.csv", "name,link,project,tags\n" + row);
        }
        m_ready = m_ready && Write("all.csv", all);
        // The projects go in with the tool itself, so that every controller holds what a load
        // leaves.
        m_ready = m_ready && RunTool("all.csv", {QStringLiteral("upload")}) == 0;
    }

    [[nodiscard]] bool ready() const { return m_ready; }

    // Runs the tool's fleet command on the inventory; its exit status. Its peak resident size
    // comes from /usr/bin/time where there is one: a child's own count would start with the
    // pages it shares with this process between fork and exec, emulators included.
    int RunTool(const char* inventory, const QStringList& command,
                double* peakMegabytes = nullptr) const
    {
        const QStringList arguments =
            QStringList{QStringLiteral("fleet"), m_dir.filePath(QString::fromLatin1(inventory))}
            + command + QStringList{QStringLiteral("--jobs"), QString::fromLatin1(kJobs)};
        const QString peakFile = m_dir.filePath(QStringLiteral("peak.txt"));
        const bool measured = QFile::exists(QString::fromLatin1(kTimeProgram));
        QProcess tool;
        if (measured)
            tool.start(QString::fromLatin1(kTimeProgram),
                       QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                                   peakFile, QStringLiteral(CONFIGVIRM_CLI_PATH)}
                           + arguments);
        else
            tool.start(QStringLiteral(CONFIGVIRM_CLI_PATH), arguments);
        tool.waitForFinished(600000);
        QFile peak(peakFile);
        if (measured && peakMegabytes && peak.open(QIODevice::ReadOnly))
            *peakMegabytes = peak.readAll().trimmed().toDouble() / 1024.0;
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

private:
    bool Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ControllerThread>> m_controllers;
    bool m_ready = false;
};

Fleet& TheFleet()
{
    static Fleet fleet;
    return fleet;
}

void Compare(benchmark::State& state, const char* inventory, const QStringList& command)
{
    const Fleet& fleet = TheFleet();
    if (!fleet.ready())
        return state.SkipWithError("the fleet could not be set up");
    double peak = 0;
    double mostPeak = 0;
    for (auto _ : state) {
        if (fleet.RunTool(inventory, command, &peak) != 0)
            return state.SkipWithError("a controller did not hold the project");
        mostPeak = std::max(mostPeak, peak);
    }
    if (mostPeak > 0)
        state.counters["tool_peak_MB"] = mostPeak;
}

const QStringList kBySeals{QStringLiteral("compare")};
const QStringList kFull{QStringLiteral("compare"), QStringLiteral("--full")};

void BM_CompareOneController(benchmark::State& state)
{
    Compare(state, "one.csv", kBySeals);
}

void BM_FleetCompare200Jobs32(benchmark::State& state)
{
    Compare(state, "all.csv", kBySeals);
}

void BM_CompareOneControllerFull(benchmark::State& state)
{
    Compare(state, "one.csv", kFull);
}

void BM_FleetCompare200Jobs32Full(benchmark::State& state)
{
    Compare(state, "all.csv", kFull);
}

// A compare by the seals takes a few tens of milliseconds on a shared machine, where one run of
// it can be off by a quarter: twenty of each make the ratio steady.
BENCHMARK(BM_CompareOneController)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_FleetCompare200Jobs32)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_CompareOneControllerFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FleetCompare200Jobs32Full)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_FleetCompare200Jobs32/iterations:20/real_time",
                                     "BM_CompareOneController/iterations:20/real_time"},
                                    {"BM_FleetCompare200Jobs32Full/iterations:3/real_time",
                                     "BM_CompareOneControllerFull/iterations:5/real_time"}});
}
