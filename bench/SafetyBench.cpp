// The safety verification of the largest project: four rings of 32 directions, all 32 programs
// of 16 phases each, every pair of directions of different phases in conflict. Against the
// takt computation of the same 128 programs, which the verification runs once itself.
//
// And its worst case: four rings of 32 directions, 32 programs of 32 phases, each direction
// green every other phase (so every direction has 16 greens a cycle and conflicts with half of
// the others), every program run by a day plan. Against the takt computation of the same
// programs; the target is 100 ms.

// lib
#include "bench/RatioMain.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "safety/Verifier.h"

// Std
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace layout;

constexpr int kPhases = 16;

void MakeLargestRing(RingImage& ring)
{
    auto& block = ring.project;
    block[project::kDirectionCount] = kMaxDirections;
    const auto phaseOf = [](int d) { return d / 2; }; // two directions per phase
    for (int t = 0; t < kMaxTemplates; ++t)
        for (int d = 0; d < kMaxDirections; ++d)
            TemplateState(block, t, d) = phaseOf(d) == t ? 1 : 0;
    for (int from = 0; from < kMaxDirections; ++from)
        for (int to = 0; to < kMaxDirections; ++to) {
            const bool conflict = phaseOf(from) != phaseOf(to);
            ConflictFlag(block, from, to) = conflict ? 1 : 0;
            ConflictTime(block, from, to) =
                conflict ? static_cast<std::uint8_t>((kMaxDirections * from + to) % 7) : 0;
        }
    for (int p = 0; p < kMaxPrograms; ++p) {
        auto program = ProgramBytes(ring.programs, p);
        program[program::kPhaseCount] = kPhases;
        for (int k = 0; k < kPhases; ++k) {
            auto record = PhaseRecord(program, k);
            WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(20 + p));
            record[phase::kTemplate] = static_cast<std::uint8_t>(k);
        }
    }
}

// Template 1 opens the even directions, template 2 the odd ones, and each conflicts with the
// other; the phases take them in turn.
void MakeWorstRing(RingImage& ring)
{
    auto& block = ring.project;
    block[project::kDirectionCount] = kMaxDirections;
    for (int d = 0; d < kMaxDirections; ++d) {
        TemplateState(block, 0, d) = d % 2 == 0 ? 1 : 0;
        TemplateState(block, 1, d) = d % 2 == 0 ? 0 : 1;
        for (int e = 0; e < kMaxDirections; ++e) {
            const bool conflict = d % 2 != e % 2;
            ConflictFlag(block, d, e) = conflict ? 1 : 0;
            ConflictTime(block, d, e) = conflict ? 4 : 0;
        }
    }
    auto plan = DayPlanRecord(block, 0);
    plan[dayplan::kSlotCount] = kMaxPrograms;
    for (int p = 0; p < kMaxPrograms; ++p) {
        const auto at = SlotOffset(p);
        plan[at + dayplan::kProgram] = static_cast<std::uint8_t>(p);
        plan[at + dayplan::kMode] = 0;
        WriteU32(plan, at + dayplan::kStart, static_cast<std::uint32_t>(p * 2700));
        auto program = ProgramBytes(ring.programs, p);
        program[program::kPhaseCount] = kMaxPhases;
        for (int k = 0; k < kMaxPhases; ++k) {
            auto record = PhaseRecord(program, k);
            WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(20 + p));
            record[phase::kTemplate] = static_cast<std::uint8_t>(k % 2);
        }
    }
}

std::unique_ptr<ProjectStore> ProjectOf(void (*makeRing)(RingImage&))
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    for (int r = 0; r < kMaxRings; ++r) {
        store->SelectRing(r, true);
        makeRing(store->current());
    }
    store->SelectRing(0, true);
    store->setRingCount(kMaxRings);
    return store;
}

std::unique_ptr<ProjectStore> LargestProject()
{
    return ProjectOf(MakeLargestRing);
}

void TaktsOfEveryProgram(const ProjectStore& store)
{
    for (int r = 0; r < kMaxRings; ++r) {
        const RingImage& ring = r == 0 ? store.current() : store.slot(r);
        for (int p = 0; p < kMaxPrograms; ++p)
            ForEachTransition(ring.project, ProgramBytes(ring.programs, p),
                              [](int, int, const Transition& transition) {
                                  benchmark::DoNotOptimize(transition);
                              });
    }
}

void BM_VerifyLargestProject(benchmark::State& state)
{
    const auto store = LargestProject();
    if (!VerifyProject(*store, {.allPrograms = true}).empty())
        state.SkipWithError("the largest project is meant to be sound");
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyProject(*store, {.allPrograms = true}));
}

void BM_TaktsOfTheSamePrograms(benchmark::State& state)
{
    const auto store = LargestProject();
    for (auto _ : state)
        TaktsOfEveryProgram(*store);
}

void BM_VerifyWorstCase(benchmark::State& state)
{
    const auto store = ProjectOf(MakeWorstRing);
    if (HasErrors(VerifyProject(*store)))
        state.SkipWithError("the worst case is meant to be free of errors");
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyProject(*store));
}

void BM_TaktsOfTheWorstCase(benchmark::State& state)
{
    const auto store = ProjectOf(MakeWorstRing);
    for (auto _ : state)
        TaktsOfEveryProgram(*store);
}

BENCHMARK(BM_VerifyLargestProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaktsOfTheSamePrograms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaktsOfTheWorstCase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_VerifyLargestProject", "BM_TaktsOfTheSamePrograms"},
                                    {"BM_VerifyWorstCase", "BM_TaktsOfTheWorstCase"}});
}
