// The undo history of a 4-ring project: the time one recorded edit adds to the edit itself,
// against copying one ring image, and the memory of 1000 typical steps, as a multiple of one
// ring image.

// lib
#include "bench/RatioMain.h"
#include "model/Programs.h"
#include "model/ProjectDocument.h"

// Std
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace layout;

std::unique_ptr<ProjectStore> FourRingProject()
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    store->setRingCount(kMaxRings);
    return store;
}

// The n-th of a mix of the edits people make: phase times, phases added and removed, a
// parameter window saved; spread over the four rings and several programs.
void TypicalEdit(ProjectDocument& document, int n)
{
    auto& store = document.store();
    if (n % 10 == 0)
        store.SelectRing(n / 10 % kMaxRings, true);
    if (n % 7 == 0)
        store.SelectProgram(n % kMaxPrograms);
    const auto program = store.selectedProgramBytes();
    switch (n % 4) {
    case 0:
        document.RecordEdit(QStringLiteral("Фаза 1: Тосн"), [&] {
            WriteU16(PhaseRecord(program, 0), phase::kBasicTime,
                     static_cast<std::uint16_t>(10 + n % 50));
        });
        break;
    case 1:
        document.RecordEdit(QStringLiteral("Добавление фазы"), [&] { InsertPhase(program, 0); });
        break;
    case 2:
        document.RecordEdit(QStringLiteral("Удаление фазы"), [&] { RemovePhase(program, 1); });
        break;
    default:
        document.RecordEdit(QStringLiteral("Сохранение: Безопасность"), [&] {
            store.current().project[project::kYellow] = static_cast<std::uint8_t>(3 + n % 3);
        });
        break;
    }
}

void BM_RecordedEdit(benchmark::State& state)
{
    auto store = FourRingProject();
    ProjectDocument document(*store);
    int n = 0;
    for (auto _ : state)
        TypicalEdit(document, n++);
}

void BM_CopyOneRingImage(benchmark::State& state)
{
    auto store = FourRingProject();
    for (auto _ : state) {
        store->StoreCurrentRing();
        benchmark::ClobberMemory();
    }
}

void BM_HistoryOf1000Steps(benchmark::State& state)
{
    for (auto _ : state) {
        auto store = FourRingProject();
        ProjectDocument document(*store);
        for (int n = 0; n < 1000; ++n)
            TypicalEdit(document, n);
        const auto bytes = static_cast<double>(document.HistoryMemoryBytes());
        state.counters["steps"] = document.history().count();
        state.counters["history_bytes"] = bytes;
        state.counters["ring_images"] = bytes / kRingImageSize;
    }
}

BENCHMARK(BM_RecordedEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyOneRingImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryOf1000Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, {{"BM_RecordedEdit", "BM_CopyOneRingImage"}});
}
