// The takt computation of a whole program: a 32-direction, 32-phase program with every conflict
// flag set, against the new project's 2-direction, 2-phase program.

// lib
#include "bench/RatioMain.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Std
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProjectStore> NewProjectStore()
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    return store;
}

std::unique_ptr<ProjectStore> LargestProgram()
{
    using namespace layout;
    // Starts from a new project and raises the direction count to kMaxDirections, so the takt code
    // walks every direction, template and conflict pair.
    auto store = NewProjectStore();
    auto& block = store->current().project;
    block[project::kDirectionCount] = kMaxDirections;
    for (int t = 0; t < kMaxTemplates; ++t)
        for (int d = 0; d < kMaxDirections; ++d)
            TemplateState(block, t, d) = (d % 4 == t % 4) ? 1 : 0;
    for (int from = 0; from < kMaxDirections; ++from)
        for (int to = 0; to < kMaxDirections; ++to) {
            ConflictFlag(block, from, to) = 1;
            // Conflict times cycle through 0..6 by the pair's flat index: with 32 directions, from
            // 1 to 2 gives 34 % 7 = 6.
            ConflictTime(block, from, to) =
                static_cast<std::uint8_t>((kMaxDirections * from + to) % 7);
        }
    auto program = ProgramBytes(store->current().programs, 0);
    program[program::kPhaseCount] = kMaxPhases;
    // Phase k uses template k, each with a basic time of 20.
    for (int k = 0; k < kMaxPhases; ++k) {
        auto record = PhaseRecord(program, k);
        WriteU16(record, phase::kBasicTime, 20);
        record[phase::kTemplate] = static_cast<std::uint8_t>(k);
    }
    return store;
}

void AllTransitions(benchmark::State& state, const ProjectStore& store)
{
    const auto& ring = store.current();
    const auto program = ProgramBytes(ring.programs, 0);
    // Each iteration visits every transition and computes the cycle length; DoNotOptimize keeps
    // the compiler from dropping the unused results.
    for (auto _ : state) {
        ForEachTransition(ring.project, program, [](int, int, const Transition& transition) {
            benchmark::DoNotOptimize(transition);
        });
        benchmark::DoNotOptimize(CycleLength(ring.project, program));
    }
}

void BM_Program32x32(benchmark::State& state)
{
    const auto store = LargestProgram();
    AllTransitions(state, *store);
}

void BM_Program2x2(benchmark::State& state)
{
    const auto store = NewProjectStore();
    AllTransitions(state, *store);
}

BENCHMARK(BM_Program32x32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Program2x2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The pair names the two benchmarks whose times are set against each other.
    return RunBenchmarksWithRatios(argc, argv, {{"BM_Program32x32", "BM_Program2x2"}});
}
