// Redraw of the phase diagram: layout and painting of a 32-direction, 32-phase program into an
// image, against the same for the two directions and two phases of a new project. Also the
// layout alone, and the redraw of the part the main window shows at start (803 x 508).

// lib
#include "bench/RatioMain.h"
#include "diagram/DiagramPainter.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Qt
#include <QGuiApplication>
#include <QPainter>

// Std
#include <benchmark/benchmark.h>
#include <memory>

using namespace layout;

namespace {

// Four groups of eight directions in conflict with every other group; phase i shows template
// i mod 4, which opens group i mod 4; the basic times run from 10 to 25 seconds.
void MakeLargeProgram(ProjectStore& store)
{
    auto& block = store.current().project;
    block[project::kDirectionCount] = kMaxDirections;
    for (int d = 0; d < kMaxDirections; ++d) {
        DirectionRecord(block, d)[direction::kType] = static_cast<std::uint8_t>(d % 7 == 6 ? 1 : 0);
        for (int t = 0; t < 4; ++t)
            TemplateState(block, t, d) = d % 4 == t ? 1 : 0;
        for (int k = 0; k < kMaxDirections; ++k) {
            ConflictFlag(block, d, k) = d % 4 != k % 4 ? 1 : 0;
            ConflictTime(block, d, k) = static_cast<std::uint8_t>(1 + (d + k) % 3);
        }
    }
    auto program = store.selectedProgramBytes();
    while (PhaseCount(program) < kMaxPhases)
        InsertPhase(program, PhaseCount(program) - 1);
    for (int i = 0; i < kMaxPhases; ++i) {
        auto record = PhaseRecord(program, i);
        record[phase::kTemplate] = static_cast<std::uint8_t>(i % 4);
        WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(10 + i % 16));
    }
}

// What a redraw paints: the whole picture, or only the client area the window shows at start.
enum class Painted { Nothing, Picture, Window };

// A new layout, painted into an image as the main window paints its client area.
void Redraw(benchmark::State& state, bool large, Painted painted)
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    if (large)
        MakeLargeProgram(*store);
    DiagramState diagram;
    DiagramLayout layout =
        DiagramLayout::Build(store->current().project, store->selectedProgramBytes(), diagram);
    const QSize size =
        painted == Painted::Window ? QSize(803, 508) : QSize(layout.width(), layout.height());
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        layout =
            DiagramLayout::Build(store->current().project, store->selectedProgramBytes(), diagram);
        if (painted == Painted::Nothing)
            continue;
        QPainter painter(&image);
        PaintClientBackground(painter, layout, image.rect());
        PaintDiagram(painter, layout, image.rect());
    }
    state.counters["bars"] = static_cast<double>(layout.bars().size());
    state.counters["pixels"] =
        painted == Painted::Nothing ? 0.0 : static_cast<double>(image.width()) * image.height();
}

void BM_RedrawNewProject(benchmark::State& state)
{
    Redraw(state, false, Painted::Picture);
}

void BM_Redraw32x32(benchmark::State& state)
{
    Redraw(state, true, Painted::Picture);
}

void BM_Layout32x32(benchmark::State& state)
{
    Redraw(state, true, Painted::Nothing);
}

void BM_Redraw32x32InWindow(benchmark::State& state)
{
    Redraw(state, true, Painted::Window);
}

BENCHMARK(BM_RedrawNewProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw32x32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout32x32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw32x32InWindow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Text needs the fonts of a GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_Redraw32x32", "BM_RedrawNewProject"},
                                    {"BM_Layout32x32", "BM_RedrawNewProject"},
                                    {"BM_Redraw32x32InWindow", "BM_RedrawNewProject"}});
}
