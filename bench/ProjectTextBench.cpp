// The readable project text of a four-ring file: export and import against reading and writing
// the same file as bytes.

// lib
#include "bench/RatioMain.h"
#include "model/ProjectTextFile.h"
#include "qt/ByteView.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// Std
#include <benchmark/benchmark.h>
#include <random>

namespace {

struct Files {
    Files()
    {
        std::mt19937 random(4);
        QByteArray bytes(static_cast<qsizetype>(layout::kRingImageSize) * layout::kMaxRings, 0);
        for (auto& byte : bytes)
            byte = static_cast<char>(random());
        WriteFileOrExplain(project, bytes, nullptr);
        WriteFileOrExplain(text, ProjectTextOf(BytesOf(bytes), projecttext::Form::Sparse), nullptr);
    }
    QTemporaryDir dir;
    QString project = dir.filePath(QStringLiteral("four.virm"));
    QString text = dir.filePath(QStringLiteral("four.json"));
    QString out = dir.filePath(QStringLiteral("out"));
};

Files& TheFiles()
{
    static Files files;
    return files;
}

// configvirm-cli export IN --out JSON, then import JSON --out OUT.
void BM_ExportImport4Rings(benchmark::State& state)
{
    auto& files = TheFiles();
    for (auto _ : state) {
        const auto rings = ReadWholeRings(files.project, nullptr);
        WriteFileOrExplain(files.text, ProjectTextOf(BytesOf(*rings), projecttext::Form::Sparse),
                           nullptr);
        const auto file = ImportProjectTextFile(files.text, files.project, nullptr);
        WriteFileOrExplain(files.out, *file, nullptr);
    }
}

// The same file read and written as bytes.
void BM_ReadWriteBytes4Rings(benchmark::State& state)
{
    auto& files = TheFiles();
    for (auto _ : state) {
        const auto rings = ReadWholeRings(files.project, nullptr);
        WriteFileOrExplain(files.out, *rings, nullptr);
    }
}

BENCHMARK(BM_ExportImport4Rings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWriteBytes4Rings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_ExportImport4Rings", "BM_ReadWriteBytes4Rings"}});
}
