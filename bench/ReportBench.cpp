// The printed timing sheet of the largest project (four rings of 32 directions, all 32 programs
// of 16 phases each, drawn) as a PDF in memory, against drawing the same 128 phase diagrams into
// images as the main window and configvirm-cli diagram do.

// lib
#include "bench/RatioMain.h"
#include "diagram/DiagramPainter.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "report/ReportContent.h"
#include "report/ReportPages.h"
#include "report/ReportPdf.h"

// Qt
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>

// Std
#include <benchmark/benchmark.h>
#include <memory>

using namespace layout;

namespace {

// Each program is grown to this many phases, so four rings of 32 programs give 128 diagrams.
constexpr int kPhases = 16;

// Fills every ring to the maximum directions. Template t opens the directions with d % 4 == t, and
// two directions conflict exactly when they fall in different templates. The clearance time is 1 +
// (d + k) % 3, e.g. d = 1, k = 2 gives 1.
std::unique_ptr<ProjectStore> LargestProject()
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    store->setRingCount(kMaxRings);
    for (int r = 0; r < kMaxRings; ++r) {
        // current() is edited after this selection, so each ring's block is reached only through
        // it.
        store->SelectRing(r, true);
        auto& block = store->current().project;
        block[project::kDirectionCount] = kMaxDirections;
        for (int d = 0; d < kMaxDirections; ++d) {
            for (int t = 0; t < 4; ++t)
                TemplateState(block, t, d) = d % 4 == t ? 1 : 0;
            for (int k = 0; k < kMaxDirections; ++k) {
                ConflictFlag(block, d, k) = d % 4 != k % 4 ? 1 : 0;
                ConflictTime(block, d, k) = static_cast<std::uint8_t>(1 + (d + k) % 3);
            }
        }
        for (int p = 0; p < kMaxPrograms; ++p) {
            store->SelectProgram(p);
            auto program = store->selectedProgramBytes();
            // A phase is inserted before the last until the count reaches kPhases.
            while (PhaseCount(program) < kPhases)
                InsertPhase(program, PhaseCount(program) - 1);
            for (int i = 0; i < kPhases; ++i) {
                auto record = PhaseRecord(program, i);
                record[phase::kTemplate] = static_cast<std::uint8_t>(i % 4);
                // Times run 10 to 25, e.g. i = 15, p = 3 gives 10 + 2 = 12.
                WriteU16(record, phase::kBasicTime, static_cast<std::uint16_t>(10 + (i + p) % 16));
            }
        }
    }
    // Leaves ring 0 current, so the diagram benchmark finds it in current() and the other rings in
    // slot().
    store->SelectRing(0, true);
    return store;
}

// Builds and paints the whole report into an in-memory buffer each iteration; the counters keep
// the last iteration's page count and size, MB being bytes / 1048576.
void BM_ReportLargestProject(benchmark::State& state)
{
    const auto store = LargestProject();
    ReportOptions options;
    options.programs = ReportPrograms::All;
    options.printedOn = QDate(2026, 12, 14);
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            // Scoped so the writer is gone before pdf.size() is read, leaving all it wrote in the
            // array.
            QPdfWriter writer(&buffer);
            writer.setResolution(600);
            SetReportPageLayout(writer);
            pages = PaintReport(writer, BuildReport(*store, options));
        }
        bytes = pdf.size();
    }
    state.counters["pages"] = pages;
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_DiagramImagesLargestProject(benchmark::State& state)
{
    const auto store = LargestProject();
    for (auto _ : state) {
        for (int r = 0; r < kMaxRings; ++r) {
            const RingImage& ring = r == store->currentRing() ? store->current() : store->slot(r);
            for (int p = 0; p < kMaxPrograms; ++p) {
                DiagramState diagram;
                // Program p is the kProgramSize slice of the ring's programs starting at p *
                // kProgramSize.
                const auto layout = DiagramLayout::Build(
                    ring.project,
                    ConstBytes(ring.programs)
                        .subspan(programs::kProgramSize * p, programs::kProgramSize),
                    diagram);
                benchmark::DoNotOptimize(RenderDiagram(layout));
            }
        }
    }
}

// A fixed iteration count adds "/iterations:2" to both names, which the pair in main must carry.
BENCHMARK(BM_ReportLargestProject)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DiagramImagesLargestProject)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Text needs the fonts of a GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before any benchmark runs, as painting the report and diagrams draws text.
    QGuiApplication app(argc, argv);
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_ReportLargestProject/iterations:2", "BM_DiagramImagesLargestProject/iterations:2"}});
}
