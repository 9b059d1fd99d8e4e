// lib
#include "cli/CliRunner.h"
#include "model/Programs.h"
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "support/SpecialFiles.h"

// Qt
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

// Std
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Each test gets a fresh temporary directory that holds a saved two-ring project, so every command
// runs against the file on disk.
class DiagramCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Two rings; program 3 of ring 2 has a third phase.
        auto store = std::make_unique<ProjectStore>();
        store->NewProject();
        store->setRingCount(2);
        // Ring 2 and program 3 are chosen by zero-based index. The inserted phase is stored back
        // into the ring with StoreCurrentRing before the store is saved.
        store->SelectRing(1, true);
        store->SelectProgram(2);
        InsertPhase(store->selectedProgramBytes(), 1);
        store->StoreCurrentRing();
        QString error;
        ASSERT_TRUE(SaveProjectFile(*store, project(), &error)) << error.toStdString();
    }

    QString project() const { return dir.filePath(QStringLiteral("two.virm")); }
    QString picture() const { return dir.filePath(QStringLiteral("d.png")); }
    // Runs the diagram command on the fixture's project with the given options.
    CliResult diagram(QStringList options)
    {
        return RunCli(QStringList{QStringLiteral("diagram"), project()} + options);
    }

    QTemporaryDir dir;
};

QStringList Options(const char* ring, const char* program, const QString& out)
{
    return {QStringLiteral("--ring"),     QString::fromLatin1(ring), QStringLiteral("--program"),
            QString::fromLatin1(program), QStringLiteral("--out"),   out};
}

} // namespace

// The PNG is the client area drawn at one pixel per point: 350 by 145 for a new project. Each
// sampled spot's colour checks one part of the drawing, and (183, 48) lies 3 pixels inside the
// outline that starts at (180, 45).
TEST_F(DiagramCommandTest, PixelsArePointsOfTheClientArea)
{
    const auto result = diagram(Options("1", "1", picture()));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage image(picture());
    ASSERT_EQ(image.size(), QSize(350, 145));
    struct Pixel {
        int x, y;
        QColor colour;
        const char* what;
    };
    // The flashing-green bar spans 230 to 245 in direction 1's row (45 to 70): its upper half is
    // green and its lower half white. Column 1 (180 to 260) is grey as the current phase, and
    // column 2 is not.
    const Pixel pixels[] = {
        {5, 5, QColor(0, 128, 128), "client area"},
        {180, 45, Qt::black, "outline of the first bar"},
        {183, 48, QColor(0, 128, 0), "direction 1 green in phase 1"},
        {183, 98, QColor(255, 0, 0), "direction 2 red in phase 1"},
        {235, 50, QColor(0, 128, 0), "flashing green: upper half"},
        {235, 65, Qt::white, "flashing green: lower half"},
        {200, 80, QColor(128, 128, 128), "phase 1 is current"},
        {300, 80, QColor(240, 240, 240), "phase 2 is not"},
        {345, 80, QColor(0, 128, 128), "right of the last column"},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.colour) << p.what;
}

TEST_F(DiagramCommandTest, RingProgramAndScaleChooseWhatIsDrawn)
{
    auto result = diagram(Options("2", "3", picture()));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The new third phase shows template 1 like phase 1: no intermediate takt back to it.
    EXPECT_EQ(QImage(picture()).width(), 180 + 80 + 80 + 50 + 10);
    result = diagram(Options("2", "3", picture())
                     + QStringList{QStringLiteral("--scale"), QStringLiteral("1.728")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // At scale 1.728 each column is truncated on its own: 16 × 5 × 1.728 = 138.24 becomes 138, and
    // 10 × 5 × 1.728 = 86.4 becomes 86.
    EXPECT_EQ(QImage(picture()).width(), 180 + 138 + 138 + 86 + 10);
}

TEST_F(DiagramCommandTest, BadArgumentsAndFiles)
{
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    };
    // Argument errors exit 2, including a ring the two-ring file lacks; an output path whose
    // directory does not exist exits 1. Every case must also write something to stderr.
    const Case cases[] = {
        {"no picture",
         {QStringLiteral("--ring"), QStringLiteral("1"), QStringLiteral("--program"),
          QStringLiteral("1")},
         2},
        {"ring the file lacks", Options("3", "1", picture()), 2},
        {"program 33", Options("1", "33", picture()), 2},
        {"scale 0",
         Options("1", "1", picture()) + QStringList{QStringLiteral("--scale"), QStringLiteral("0")},
         2},
        {"huge scale",
         Options("1", "1", picture())
             + QStringList{QStringLiteral("--scale"), QStringLiteral("1e6")},
         2},
        {"unwritable picture", Options("1", "1", dir.filePath(QStringLiteral("no/such/dir/d.png"))),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = diagram(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_FALSE(result.err.isEmpty());
    }
    const auto missing =
        RunCli(QStringList{QStringLiteral("diagram"), dir.filePath(QStringLiteral("none.virm"))}
               + Options("1", "1", picture()));
    // A missing project file exits 1, and the message names the file.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("none.virm")));
}

TEST_F(DiagramCommandTest, APictureThatCannotBeWrittenWholeExitsOneAndLeavesNothingHalfWritten)
{
    // A picture already at the output path must survive every failed write unchanged.
    QFile previous(picture());
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous picture");
    previous.close();
    const QString full = MakeFullDevice(dir.filePath(QStringLiteral("full")));
    struct Case {
        const char* name;
        QString out;
        int code; // the system's reason expected on stderr
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"disk full", full, ENOSPC, 0},
        {"file size limit", picture(), EFBIG, 1024},
    };
    for (const auto& c : cases) {
        // An empty path means no device node could be made, and that case is skipped.
        if (c.out.isEmpty()) {
            std::printf("skipped \"%s\": this process may not make device nodes\n", c.name);
            continue;
        }
        SCOPED_TRACE(c.name);
        // The lambda caps the file size only for the case that sets a limit; the 1024-byte cap is
        // expected to make the write fail with EFBIG.
        const auto result =
            RunCli(QStringList{QStringLiteral("diagram"), project()} + Options("1", "1", c.out), {},
                   60000, [limit = c.sizeLimit] {
                       if (limit)
                           FileSizeLimit::ApplyInChild(limit);
                   });
        EXPECT_EQ(result.exitCode, 1);
        // The message must carry the system's own text for the expected errno.
        EXPECT_TRUE(result.err.contains(QString::fromLocal8Bit(std::strerror(c.code))))
            << result.err.toStdString();
    }
    // QDir::System lists the device node too. Two entries are the project and the previous
    // picture, and three add the full device; any more would be a leftover partial picture.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), full.isEmpty() ? 2 : 3)
        << "no partial picture beside the previous one";
    QFile kept(picture());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "previous picture");
    if (!full.isEmpty()) {
        // The device node must still be a character device and must not have been replaced by a
        // regular file.
        EXPECT_TRUE(IsCharacterDevice(full));
    }
}
