// What the street sees: one poll's update of the signal heads and the recorder for four rings of
// 32 directions each (the heads read back, the recorder's rows appended, the timing compared and
// the panel repainted, with ten minutes already recorded), against the outputs list's update
// alone (three columns of 72 outputs set and repainted). Also the memory of a full ten-minute
// record of 128 directions.

// lib
#include "bench/RatioMain.h"
#include "common/Dialogs.h"
#include "controller/SignalRecorder.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateView.h"
#include "model/ProjectStore.h"

// Qt
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

// Std
#include <benchmark/benchmark.h>
#include <memory>

using namespace layout;

namespace {

constexpr int kPollMs = 400;
constexpr int kPollsInRecord = static_cast<int>(heads::SignalRecorder::kSpanMs / kPollMs);

// Four rings of 32 transport directions, direction d on output group d + 1.
std::unique_ptr<ProjectStore> FourRings()
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    for (int r = 0; r < kMaxRings; ++r) {
        store->SelectRing(r, true);
        auto& block = store->current().project;
        block[project::kDirectionCount] = kMaxDirections;
        block[project::kExtensionBlocks] = kMaxExtensionBlocks;
        for (int d = 0; d < kMaxDirections; ++d) {
            auto record = DirectionRecord(block, d);
            for (const std::size_t slot :
                 {direction::kRed1, direction::kYellow1, direction::kGreen1}) {
                record[slot + direction::kGroup] = static_cast<std::uint8_t>(d + 1);
                record[slot + direction::kColour] =
                    static_cast<std::uint8_t>((slot - direction::kRed1) / 6);
            }
        }
    }
    store->SelectRing(0, true);
    store->setRingCount(kMaxRings);
    return store;
}

// The answers of a poll `n`: program 1, its phase and lamps changing every few polls.
AnswerMap Answer(int n)
{
    AnswerMap answer;
    answer.set("WORK", "PROGRAM");
    answer.set("PROGRAM", "1");
    answer.set("PROG_FAZA", std::to_string(1 + (n / 40) % 2));
    std::string red(kMaxOutputGroups, '0');
    std::string green(kMaxOutputGroups, '0');
    for (int g = 0; g < kMaxDirections; ++g)
        ((g + n / 40) % 2 ? red : green)[static_cast<std::size_t>(g)] = '1';
    answer.set("RED_CHANNEL", red);
    answer.set("YEL_CHANNEL", std::string(kMaxOutputGroups, '0'));
    answer.set("GREEN_CHANNEL", green);
    return answer;
}

void BM_OutputsListUpdate(benchmark::State& state)
{
    QPlainTextEdit columns[3];
    QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        const AnswerMap answer = Answer(n++ * 40);
        for (int c = 0; c < 3; ++c) {
            const auto lines =
                state::OutputColumnLines(answer.value(state::kChannelKeys[c]), kMaxOutputGroups);
            QStringList text;
            for (const auto& line : *lines)
                text << QString::fromStdString(line);
            columns[c].setPlainText(text.join(QLatin1Char('\n')));
            QPainter painter(&image);
            columns[c].render(&painter);
        }
    }
}

void BM_SignalWatchPoll4x32(benchmark::State& state)
{
    const auto store = FourRings();
    QtDialogs dialogs;
    SignalWatchPanel panel(*store, dialogs);
    panel.resize(700, 300);
    std::int64_t ms = 1'709'280'000'000;
    panel.setClock([&ms] { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); });
    int n = 0;
    for (; n < kPollsInRecord; ++n, ms += kPollMs)
        for (int ring = 1; ring <= kMaxRings; ++ring)
            panel.ShowPoll(ring, Answer(n));
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int ring = 1; ring <= kMaxRings; ++ring)
            panel.ShowPoll(ring, Answer(n));
        QPainter painter(&image);
        panel.render(&painter);
        ++n;
        ms += kPollMs;
    }
}

void BM_RecorderMemory128(benchmark::State& state)
{
    for (auto _ : state) {
        heads::SignalRecorder recorder;
        for (int n = 0; n <= kPollsInRecord; ++n)
            for (int ring = 1; ring <= kMaxRings; ++ring)
                recorder.Add({std::int64_t(n) * kPollMs, ring, 1, 1 + n / 40 % 2,
                              std::vector<std::uint8_t>(kMaxDirections, std::uint8_t(n % 5))});
        state.counters["directions"] = kMaxRings * kMaxDirections;
        state.counters["recorder_MB"] = static_cast<double>(recorder.memoryBytes()) / (1 << 20);
    }
}

BENCHMARK(BM_OutputsListUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SignalWatchPoll4x32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecorderMemory128)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_SignalWatchPoll4x32", "BM_OutputsListUpdate"}});
}
