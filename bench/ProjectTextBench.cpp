// The readable project text against reading and writing the same projects as bytes: export and
// import of the largest project the sparse form can meet, and the export of a typical one. First
// the sizes of the texts and the memory an export holds. Export and import move the text through
// a file as well, 25 times the project's bytes in the worst case, so they are also measured
// against moving all their files as bytes: what the conversion adds to the files it needs.

// lib
#include "bench/RatioMain.h"
#include "model/ProjectTextFile.h"
#include "qt/ByteView.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// Std
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

// Every allocation of the standard library counted, to know the most an export holds at once.
namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
// Only while the memory is measured, so that the timed runs pay for no bookkeeping but the size.
std::atomic<bool> g_keepPeak{false};

void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t live = g_live.fetch_add(size, std::memory_order_relaxed) + size;
    if (g_keepPeak.load(std::memory_order_relaxed)) {
        std::size_t peak = g_peak;
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {}
    }
    return block + kHeader;
}

void Release(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    g_live.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* pointer) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    Release(pointer);
}

namespace {

using Bytes8 = std::vector<std::uint8_t>;

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Bytes8 BytesFrom(const QByteArray& bytes)
{
    const auto view = BytesOf(bytes);
    return {view.begin(), view.end()};
}

Bytes8 Imported(const QString& jsonPath)
{
    QString error;
    const auto file = ImportProjectTextFile(jsonPath, {}, &error);
    if (!file)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return file.value_or(Bytes8{});
}

// Four rings of 32 directions and 32 programs of 16 phases with every field of them set to a
// value no new project has (random bytes); the phases beyond the sixteenth stay as a new
// project's, as a program of 16 phases leaves them.
Bytes8 WorstCase()
{
    QTemporaryDir dir;
    const QString fourNew = dir.filePath(QStringLiteral("four.json"));
    WriteFileOrExplain(
        fourNew, R"({"format":"configvirm-project","version":1,"rings":[{},{},{},{}]})", nullptr);
    const Bytes8 fresh = Imported(fourNew);
    Bytes8 file(fresh.size());
    std::mt19937 random(4);
    for (auto& byte : file)
        byte = static_cast<std::uint8_t>(random() % 255 + 1);
    using namespace layout;
    const std::size_t phaseBytes = phase::kRecordSize * (kMaxPhases / 2);
    const auto keepNewPhases = [&](std::size_t program) {
        const std::size_t from = program + program::kPhases + phaseBytes;
        const std::size_t to = program + program::kPhases + phase::kRecordSize * kMaxPhases;
        std::copy(fresh.begin() + static_cast<std::ptrdiff_t>(from),
                  fresh.begin() + static_cast<std::ptrdiff_t>(to),
                  file.begin() + static_cast<std::ptrdiff_t>(from));
    };
    for (std::size_t ring = 0; ring < static_cast<std::size_t>(kMaxRings); ++ring) {
        const std::size_t start = kRingImageSize * ring;
        keepNewPhases(start + project::kSelectedProgram);
        for (std::size_t p = 0; p < static_cast<std::size_t>(kMaxPrograms); ++p)
            keepNewPhases(start + kProjectBlockSize + programs::kProgramSize * p);
    }
    return file;
}

struct Files {
    Files()
    {
        WriteFileOrExplain(worst,
                           QByteArray(reinterpret_cast<const char*>(worstBytes.data()),
                                      static_cast<qsizetype>(worstBytes.size())),
                           nullptr);
    }
    QTemporaryDir dir;
    Bytes8 worstBytes = WorstCase();
    QByteArray worstText = ProjectTextOf(worstBytes, projecttext::Form::Sparse);
    QByteArray worstTextFull = ProjectTextOf(worstBytes, projecttext::Form::Full);
    QString worst = dir.filePath(QStringLiteral("worst.virm"));
    QString typical = QStringLiteral(CONFIGVIRM_SOURCE_DIR "/docs/report/example.virm");
    QString text = dir.filePath(QStringLiteral("out.json"));
    QString out = dir.filePath(QStringLiteral("out.virm"));
};

Files& TheFiles()
{
    static Files files;
    return files;
}

// configvirm-cli export IN --out JSON, then import JSON --out OUT.
void ExportImport(const QString& project, projecttext::Form form)
{
    auto& files = TheFiles();
    const auto rings = ReadWholeRings(project, nullptr);
    WriteFileOrExplain(files.text, ProjectTextOf(BytesOf(*rings), form), nullptr);
    const auto file = ImportProjectTextFile(files.text, {}, nullptr);
    WriteFileOrExplain(files.out, *file, nullptr);
}

void ReadWriteBytes(const QString& project)
{
    const auto rings = ReadWholeRings(project, nullptr);
    WriteFileOrExplain(TheFiles().out, *rings, nullptr);
}

// The files of ExportImport moved as bytes: the project read, its text written and read back,
// the project written.
void ReadWriteTextAndBytes(const QString& project, const QByteArray& text)
{
    auto& files = TheFiles();
    const auto rings = ReadWholeRings(project, nullptr);
    WriteFileOrExplain(files.text, text, nullptr);
    benchmark::DoNotOptimize(ReadFile(files.text));
    WriteFileOrExplain(files.out, *rings, nullptr);
}

void BM_ExportImportWorstCase(benchmark::State& state)
{
    for (auto _ : state)
        ExportImport(TheFiles().worst, projecttext::Form::Sparse);
}

void BM_ExportImportWorstCaseFull(benchmark::State& state)
{
    for (auto _ : state)
        ExportImport(TheFiles().worst, projecttext::Form::Full);
}

void BM_ReadWriteBytesWorstCase(benchmark::State& state)
{
    for (auto _ : state)
        ReadWriteBytes(TheFiles().worst);
}

void BM_ReadWriteTextWorstCase(benchmark::State& state)
{
    for (auto _ : state)
        ReadWriteTextAndBytes(TheFiles().worst, TheFiles().worstText);
}

void BM_ReadWriteTextWorstCaseFull(benchmark::State& state)
{
    for (auto _ : state)
        ReadWriteTextAndBytes(TheFiles().worst, TheFiles().worstTextFull);
}

// configvirm-cli export of the crossroads of the documentation.
void BM_ExportTypical(benchmark::State& state)
{
    auto& files = TheFiles();
    for (auto _ : state) {
        const auto rings = ReadWholeRings(files.typical, nullptr);
        WriteFileOrExplain(files.text, ProjectTextOf(BytesOf(*rings), projecttext::Form::Sparse),
                           nullptr);
    }
}

void BM_ReadWriteBytesTypical(benchmark::State& state)
{
    for (auto _ : state)
        ReadWriteBytes(TheFiles().typical);
}

BENCHMARK(BM_ExportImportWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportImportWorstCaseFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteBytesWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteTextWorstCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteTextWorstCaseFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteBytesTypical)->Unit(benchmark::kMillisecond);

void PrintSize(const char* what, const Bytes8& file, projecttext::Form form)
{
    std::printf("%-46s %9lld bytes\n", what,
                static_cast<long long>(ProjectTextOf(file, form).size()));
}

void PrintSizesAndMemory()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("new.json"));
    WriteFileOrExplain(empty, R"({"format":"configvirm-project","version":1,"rings":[{}]})",
                       nullptr);
    const Bytes8 typical = BytesFrom(ReadFile(TheFiles().typical));
    const Bytes8& worst = TheFiles().worstBytes;
    using projecttext::Form;
    PrintSize("text of a new project", Imported(empty), Form::Sparse);
    PrintSize("text of the guide's two directions",
              Imported(QStringLiteral(CONFIGVIRM_SOURCE_DIR "/docs/examples/two-directions.json")),
              Form::Sparse);
    PrintSize("text of the crossroads (docs/report)", typical, Form::Sparse);
    PrintSize("text of the crossroads, --full", typical, Form::Full);
    PrintSize("text of the four-ring worst case", worst, Form::Sparse);
    PrintSize("text of the four-ring worst case, --full", worst, Form::Full);

    // The most the export of the worst case holds at once, beyond the file it reads.
    const std::size_t before = g_live;
    g_peak = before;
    g_keepPeak = true;
    const auto text = projecttext::ExportText(worst, Cp1251TextCodec(), Form::Sparse);
    g_keepPeak = false;
    const std::size_t held = g_peak - before;
    std::printf("memory held exporting the worst case: %zu bytes, ratio to its text %.2f\n", held,
                static_cast<double>(held) / static_cast<double>(text.size()));
}

} // namespace

int main(int argc, char** argv)
{
    PrintSizesAndMemory();
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_ExportImportWorstCase", "BM_ReadWriteBytesWorstCase"},
         {"BM_ExportImportWorstCaseFull", "BM_ReadWriteBytesWorstCase"},
         {"BM_ExportImportWorstCase", "BM_ReadWriteTextWorstCase"},
         {"BM_ExportImportWorstCaseFull", "BM_ReadWriteTextWorstCaseFull"},
         {"BM_ExportTypical", "BM_ReadWriteBytesTypical"}});
}
