// lib
#include "cli/CliRunner.h"
#include "model/Programs.h"
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "qt/Cp1251.h"

// Qt
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

// Std
#include <memory>

using namespace layout;

namespace {

// The text of a PDF, page by page, as poppler reads it back.
QStringList PdfPages(const QString& pdf)
{
    // pdftotext gets "-" as its output, so the text comes back on stdout. Each page ends with a
    // form feed, which is why splitting at '\f' yields one entry per page.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // This is EXPECT and not ASSERT because gtest allows ASSERT only in void functions. If
    // pdftotext times out, the page list is built from whatever output was already read.
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext did not finish";
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // The last page's form feed leaves an empty or blank piece after the split. Dropping it makes
    // the list size equal the page count the command prints.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void SetDescription(ProjectBlock& block, const QString& text)
{
    // The text goes in as CP1251 bytes, copied from project::kDescription on with no terminator.
    // Bytes of the field past its end keep their earlier values.
    const QByteArray bytes = ToCp1251(text);
    std::copy(bytes.begin(), bytes.end(), block.begin() + project::kDescription);
}

class ReportCommandTest : public ::testing::Test {
protected:
    // Every project and PDF of a test lives in dir. Without it no path would be valid, so the test
    // stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Save(ProjectStore& store, const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QString error;
        // The path is returned even when the save fails. The failure then shows here and again as
        // an error from the command that reads the file.
        EXPECT_TRUE(SaveProjectFile(store, path, &error)) << error.toStdString();
        return path;
    }

    QString NewProject()
    {
        ProjectStore store;
        store.NewProject();
        // Every page's header is expected to carry this description, as well as the file name
        // new.virm.
        SetDescription(store.current().project, QStringLiteral("Перекресток Ленина - Мира"));
        return Save(store, "new.virm");
    }

    // Four rings of 32 directions, every program of eight phases.
    QString LargestProject()
    {
        ProjectStore store;
        store.NewProject();
        store.setRingCount(4);
        for (int r = 0; r < kMaxRings; ++r) {
            // Selecting ring r makes current() and selectedProgramBytes() below edit that ring.
            store.SelectRing(r, true);
            ProjectBlock& block = store.current().project;
            block[project::kDirectionCount] = kMaxDirections;
            SetDescription(block, QStringLiteral("Четыре кольца"));
            for (int d = 0; d < kMaxDirections; ++d) {
                // Templates are laid out as kMaxDirections bytes each. Direction d opens in
                // template d % 8, so direction 9 is at byte kMaxDirections * 1 + 9.
                block[project::kTemplates + kMaxDirections * (d % 8) + d] = 1;
                // Each direction conflicts with the next one, wrapping round, so the last
                // direction conflicts with direction 0. Both the flag and its time of 4 sit in the
                // same cell of their matrices.
                block[project::kConflictFlags + kMaxDirections * d + (d + 1) % kMaxDirections] = 1;
                block[project::kConflictTimes + kMaxDirections * d + (d + 1) % kMaxDirections] = 4;
            }
            for (int p = 0; p < kMaxPrograms; ++p) {
                store.SelectProgram(p);
                // A new program has two phases. Inserting six more at positions 1 to 6 gives the
                // eight phases written below.
                for (int i = 2; i < 8; ++i)
                    InsertPhase(store.selectedProgramBytes(), i - 1);
                // Phase i uses template i, so the eight phases together open every direction
                // through the d % 8 rule above.
                for (int i = 0; i < 8; ++i)
                    store.selectedProgramBytes()[program::kPhases + phase::kRecordSize * i
                                                 + phase::kTemplate] = static_cast<std::uint8_t>(i);
            }
        }
        // Ring 1 is left selected when the store is saved.
        store.SelectRing(0, true);
        return Save(store, "largest.virm");
    }

    QString Out(const char* name = "report.pdf") const
    {
        // The default name report.pdf is the file the failure cases check never appears.
        return dir.filePath(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
};

int PrintedPageCount(const CliResult& result)
{
    // The command prints its page count on stdout as ": N page". Returning -1 when that text is
    // missing lets an EQ against a real count fail.
    const auto match = QRegularExpression(QStringLiteral(": (\\d+) page")).match(result.out);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TEST_F(ReportCommandTest, NewProjectHasEverySectionAndNumberedPages)
{
    // The working directory is dir, so a config.str there is what the command would find without
    // --link.
    const auto result = RunCli(
        {QStringLiteral("report"), NewProject(), QStringLiteral("--out"), Out()}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList pages = PdfPages(Out());
    // Title, ring parameters, program 1 (the only one the plans run), day and week plans,
    // year plan, calendar.
    ASSERT_EQ(pages.size(), 6);
    // The count the command prints must agree with the pages poppler reads back.
    EXPECT_EQ(PrintedPageCount(result), 6);
    for (int i = 0; i < pages.size(); ++i) {
        // Footers number each page out of the total, counting from 1, so page index 0 shows
        // "Страница 1 из 6".
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Страница %1 из 6").arg(i + 1))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Перекресток Ленина - Мира"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("new.virm"))) << i;
    }
    // Page indexes are zero-based like the pages list. The failure message adds 1 to match the
    // printed numbers.
    const struct {
        int page;
        const char* text;
    } expected[] = {
        {0, "Кол-во колец"},
        {0, "нет файла настроек связи"},
        {0, "по умолчанию: Ethernet, IP-"},
        {0, "совпадают"},
        {0, "Источники записей в журнал"},
        {1, "Направления"},
        {1, "транспорт"},
        {1, "Шаблоны фаз"},
        {1, "Матрица конфликтов"},
        {1, "Длительность желтого, с"},
        {2, "Программа 1"},
        {2, "Длительность цикла: 32 с"},
        {2, "Ф1"},
        {2, "2 транспорт"},
        {3, "Кольцо 1: суточные планы"},
        {3, "00:00:00 — 1"},
        {3, "Недельные планы"},
        {4, "Годовой план"},
        {5, "Кольцо 1: календарь"},
        {5, "Недельные планы"},
        {5, "Декабрь"},
    };
    // Each text only has to appear somewhere on its page. Its position and order on the page are
    // not checked.
    for (const auto& e : expected)
        EXPECT_TRUE(pages[e.page].contains(QString::fromUtf8(e.text)))
            << e.text << " not on page " << e.page + 1;
    // Ring 1's journal sources of a new project: power on and accidents.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Включение питания, Аварии")));
}

TEST_F(ReportCommandTest, LargestProjectWithAllProgramsStaysSmall)
{
    // With --programs all every program is printed, not only those that the plans run.
    const auto result = RunCli({QStringLiteral("report"), LargestProject(), QStringLiteral("--out"),
                                Out(), QStringLiteral("--programs"), QStringLiteral("all")},
                               dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList pages = PdfPages(Out());
    // This counts pages without a fixed number, since the count depends on how much the largest
    // project spans.
    EXPECT_EQ(PrintedPageCount(result), pages.size());
    const QString all = pages.join(u'\f');
    for (int r = 1; r <= 4; ++r) {
        EXPECT_TRUE(all.contains(QStringLiteral("Кольцо %1: календарь").arg(r))) << r;
        // Each of the four rings prints its own section for program 32, so that title occurs four
        // times in the whole text.
        EXPECT_EQ(all.count(QStringLiteral("Программа 32")), 4);
    }
    // All kMaxDirections directions per ring were set as the direction count, which the sheet
    // prints as 32.
    EXPECT_TRUE(all.contains(QStringLiteral("32 транспорт")));
    EXPECT_TRUE(all.contains(QStringLiteral("Четыре кольца")));
    // The last page's footer shows n of n, n being the number of pages poppler found.
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Страница %1 из %1").arg(pages.size())));
    // The file must stay under 4 * 1024 * 1024 = 4194304 bytes.
    EXPECT_LT(QFileInfo(Out()).size(), 4 * 1024 * 1024);
}

TEST_F(ReportCommandTest, UsedProgramsAreThoseThePlansRun)
{
    const auto result = RunCli(
        {QStringLiteral("report"), LargestProject(), QStringLiteral("--out"), Out()}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString all = PdfPages(Out()).join(u'\f');
    // The lookahead keeps "Программа 10" to "Программа 19" from counting. Four matches mean one
    // program 1 section per ring.
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Программа 1(?!\\d)"))), 4);
    // Without --programs all only program 1 is printed. This check also rules out 2 and 20 to 29,
    // since all start with "Программа 2".
    EXPECT_FALSE(all.contains(QStringLiteral("Программа 2")));
}

TEST_F(ReportCommandTest, FailuresLeaveNothingHalfWritten)
{
    const QString project = NewProject();
    QFile existing(Out("kept.pdf"));
    // kept.pdf holds known bytes, so a failed run aimed at it can be seen to leave it unchanged.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("previous");
    existing.close();
    const QString out = QStringLiteral("--out");
    const struct {
        const char* what;
        QStringList args;
        int exitCode;
    } cases[] = {
        {"missing input", {dir.filePath(QStringLiteral("none.virm")), out, Out("kept.pdf")}, 1},
        {"output in a missing folder", {project, out, dir.filePath(QStringLiteral("no/r.pdf"))}, 1},
        {"output is a folder", {project, out, dir.path()}, 1},
        {"bad --programs",
         {project, out, Out(), QStringLiteral("--programs"), QStringLiteral("some")},
         2},
    };
    // Failed reads and writes end with 1, and a bad option value with 2. No case may leave
    // report.pdf behind.
    for (const auto& c : cases) {
        const auto result = RunCli(QStringList{QStringLiteral("report")} + c.args, dir.path());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(Out())) << c.what;
    }
    QFile kept(Out("kept.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The missing-input case named kept.pdf as its output, yet the old content must still be
    // there.
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
}

TEST_F(ReportCommandTest, ALinkSettingsFileNamedButMissingIsSaidAtOnceAndOnTheSheet)
{
    // This path is never created, so --link names a file that does not exist.
    const QString missing = dir.filePath(QStringLiteral("nonexistent"));
    const auto result = RunCli({QStringLiteral("report"), NewProject(), QStringLiteral("--out"),
                                Out(), QStringLiteral("--link"), missing},
                               dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The warning goes to stderr right away, naming the path, while the first page says the same.
    EXPECT_TRUE(result.err.contains(missing + QStringLiteral(": link settings file not found")))
        << result.err.toStdString();
    EXPECT_TRUE(PdfPages(Out())[0].contains(QStringLiteral("нет файла настроек связи")));

    // config.str of the current directory is looked for quietly.
    const auto quiet = RunCli(
        {QStringLiteral("report"), NewProject(), QStringLiteral("--out"), Out()}, dir.path());
    // dir holds no config.str. When nothing was named, not finding it must bring no warning.
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_FALSE(quiet.err.contains(QStringLiteral("warning"))) << quiet.err.toStdString();
}

TEST_F(ReportCommandTest, EveryDiagramHasASecondsScaleAndNoCurrentPhase)
{
    const auto result = RunCli(
        {QStringLiteral("report"), NewProject(), QStringLiteral("--out"), Out()}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Page 3: program 1 of 32 s, numbered every 5 s under its two phases.
    const QString page = PdfPages(Out()).value(2);
    EXPECT_TRUE(page.contains(QStringLiteral("Время, с"))) << page.toStdString();
    // For a 32 s cycle the labels run 0 to 30 in steps of 5. The \b keeps 30 from matching the
    // start of a longer number.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\b0 +5 +10 +15 +20 +25 +30\\b"))))
        << page.toStdString();

    // The window greys the column of its current phase; the sheet greys none.
    QProcess render;
    // pdftoppm renders only page 3 at 100 dpi. -singlefile drops the page suffix, so the image is
    // page.png.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                  QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"),
                  QStringLiteral("-png"), QStringLiteral("-singlefile"), Out(),
                  dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImage image;
    ASSERT_TRUE(image.load(dir.filePath(QStringLiteral("page.png"))));
    // In RGB32 every pixel is opaque, so pixel() can equal qRgb(128, 128, 128), whose alpha is
    // 255.
    image = image.convertToFormat(QImage::Format_RGB32);
    const QRgb currentPhaseGrey = qRgb(128, 128, 128);
    int longestRun = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0, run = 0; x < image.width(); ++x) {
            // The run restarts at each row and at any pixel of another colour. longestRun is the
            // longest horizontal stretch of exactly that grey.
            run = image.pixel(x, y) == currentPhaseGrey ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    // Text edges may come out in that grey pixel by pixel, never a face of ten pixels in a row.
    EXPECT_LT(longestRun, 10);
}

TEST_F(ReportCommandTest, ARingOfAllOnesStaysWithinTheCountsTheWindowsShow)
{
    // Four rings of 0xFF bytes: 255 phases and 255 slots read as 32, hour-long phases.
    const QString project = dir.filePath(QStringLiteral("ff.virm"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is four ring images long, every byte 0xFF.
    file.write(QByteArray(4 * static_cast<qsizetype>(kRingImageSize), '\xFF'));
    file.close();
    const auto result = RunCli({QStringLiteral("report"), project, QStringLiteral("--out"), Out(),
                                QStringLiteral("--programs"), QStringLiteral("all")},
                               dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Each program: its diagram at most four pages wide, its 32 directions down two pages, the
    // table of its 32 phases; and the rings' parameter and plan pages.
    const int pages = PrintedPageCount(result);
    // Each ring must print more than one page per program, but at most six per program plus twelve
    // more per ring.
    EXPECT_GT(pages, 4 * kMaxPrograms);
    EXPECT_LE(pages, 4 * (kMaxPrograms * 6 + 12));
    const QString all = PdfPages(Out()).join(u'\f');
    // One clamping note is expected for each program of each ring.
    EXPECT_EQ(all.count(QStringLiteral("Число фаз в файле — 255, вне 1..32; показано 32")),
              4 * kMaxPrograms);
    // The intervals note is expected 16 times for each of the four rings.
    EXPECT_EQ(all.count(QStringLiteral("интервалов в файле — 255, вне 1..32")), 4 * 16);
}

} // namespace
