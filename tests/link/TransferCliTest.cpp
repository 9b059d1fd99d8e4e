// lib
#include "cli/CliRunner.h"
#include "model/ProjectFile.h"
#include "support/EmulatorProcess.h"
#include "support/SafetyProjects.h"
#include "support/TestProjects.h"

// Qt
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Std
#include <algorithm>
#include <memory>

namespace {

// Project files are written into a temporary directory that is removed together with the fixture.
class TransferCliTest : public ::testing::Test {
protected:
    QStringList Link(const EmulatorProcess& emulator) const
    {
        // The CLI is pointed over UDP at the emulator's port on loopback, written with zero-padded
        // octets; local port 0 leaves the choice of source port to the system.
        return {QStringLiteral("--udp"), QStringLiteral("127.000.000.001:%1").arg(emulator.port()),
                QStringLiteral("--local-port"), QStringLiteral("0")};
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The file of a new project of `rings` rings; with `conflict` a load refuses it.
    QString NewProject(const char* name, int rings, bool conflict = false)
    {
        const QString path = Path(name);
        auto store = std::make_unique<ProjectStore>();
        MakeRings(*store, rings, 2);
        if (conflict)
            MakeTemplatesConflict(store->current().project);
        store->StoreCurrentRing();
        QString error;
        // EXPECT rather than ASSERT, so the path is returned even when saving fails; the save
        // error is printed with the failure.
        EXPECT_TRUE(SaveProjectFile(*store, path, &error)) << error.toStdString();
        return path;
    }

    // The sound crossing of the safety tests with `fault` planted.
    QString Crossing(const char* name, const safetyprojects::PlantedFault& fault)
    {
        const QString path = Path(name);
        auto store = std::make_unique<ProjectStore>();
        safetyprojects::MakeSoundCrossing(*store);
        fault.plant(*store);
        QString error;
        EXPECT_TRUE(SaveProjectFile(*store, path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir dir;
};

// The name must match one of the planted faults; the list is built on the first call and reused by
// every later one.
const safetyprojects::PlantedFault& Fault(const std::string& name)
{
    static const auto faults = safetyprojects::PlantedFaults();
    return *std::find_if(faults.begin(), faults.end(),
                         [&](const auto& fault) { return fault.name == name; });
}

} // namespace

// An error refuses the load whatever --yes says; warnings are printed and --yes loads.
TEST_F(TransferCliTest, SafetyErrorsRefuseAndWarningsLoadOnlyWithYes)
{
    EmulatorProcess emulator;
    const auto& error = Fault("short intergreen through an extra time");
    const QString refused = Crossing("error.virm", error);
    // The fault is an error, so --yes is ignored: exit 3, the finding's text on stderr, and no
    // ring is ever loaded.
    auto result = RunCli(QStringList{QStringLiteral("upload"), refused, QStringLiteral("--yes")}
                         + Link(emulator));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains(QString::fromStdString(FindingText(error.findings[0]))))
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("Загружаем кольцо")));

    const auto& warning = Fault("basic time under its minimum");
    const QString asked = Crossing("warning.virm", warning);
    // Without --yes, the warning's confirmation prompt is answered "Нет" and the upload exits 3;
    // the same file with --yes is answered "Да" and loads fully.
    result = RunCli(QStringList{QStringLiteral("upload"), asked} + Link(emulator));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.contains(QString::fromStdString(FindingText(warning.findings[0]))));
    EXPECT_TRUE(result.err.contains(QStringLiteral("Загрузить проект в ДК? Нет")));
    result = RunCli(QStringList{QStringLiteral("upload"), asked, QStringLiteral("--yes")}
                    + Link(emulator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Загрузить проект в ДК? Да")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("Всё загружено!")));
}

TEST_F(TransferCliTest, UploadThenDownloadTwoRings)
{
    EmulatorProcess emulator;
    const QString project = NewProject("two.virm", 2);
    auto result = RunCli(QStringList{QStringLiteral("upload"), project} + Link(emulator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // A successful upload logs ring erasure, the final "Всё загружено!" line and progress reaching
    // 100%.
    EXPECT_TRUE(result.err.contains(QStringLiteral("Стираем кольцо: 4")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("Всё загружено!\n")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("progress: 100%\n")));

    const QString back = Path("back.virm");
    result = RunCli(QStringList{QStringLiteral("download"), back} + Link(emulator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Выгружено колец: 2")));
    // The downloaded file holds one ring image per ring, here 2 × kRingImageSize bytes.
    EXPECT_EQ(QFileInfo(back).size(), 2 * static_cast<qint64>(layout::kRingImageSize));
}

TEST_F(TransferCliTest, AnOlderControllerTakesRingOneOnlyWithYes)
{
    // An emulator limited to one ring stands for a controller without ring support. Its prompt to
    // load ring 1 only is answered "Нет" without --yes (exit 5) and "Да" with it (exit 0).
    EmulatorProcess emulator({QStringLiteral("--rings"), QStringLiteral("1")});
    const QString project = NewProject("one.virm", 1);
    auto result = RunCli(QStringList{QStringLiteral("upload"), project} + Link(emulator));
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("Не поддерживаются кольца. Грузим 1 кольцо? Нет")));
    EXPECT_FALSE(result.err.contains(QStringLiteral("Загружаем кольцо")));

    result = RunCli(QStringList{QStringLiteral("upload"), project, QStringLiteral("--yes")}
                    + Link(emulator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Грузим 1 кольцо? Да")));
}

TEST_F(TransferCliTest, ARefusedLoadExitsThreeAndASilentControllerFive)
{
    EmulatorProcess emulator;
    // A project whose conflict matrix disagrees with its phase templates is refused with exit 3,
    // with no --yes involved.
    const QString project = NewProject("conflict.virm", 1, true);
    auto result = RunCli(QStringList{QStringLiteral("upload"), project} + Link(emulator));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("матрица конфликтов не соответствует шаблонам фаз")));

    // Nobody listens on the emulator's port once it has stopped.
    const QStringList silent = Link(emulator);
    emulator.Stop();
    result = RunCli(QStringList{QStringLiteral("download"), Path("none.virm")} + silent);
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ДК не отвечает!")));
    // A download that gets no answer exits 5 and leaves no output file behind.
    EXPECT_FALSE(QFile::exists(Path("none.virm")));
}

TEST_F(TransferCliTest, TheEmulatorRunsTheUploadedProjectByItsFrozenClock)
{
    // Second 20 of the new project's 32-second cycle, which its only slot starts at midnight:
    // phase 2, direction 1 (group 1) red and direction 2 (group 2) green.
    EmulatorProcess emulator({QStringLiteral("--clock"), QStringLiteral("2024-03-01T08:00:20"),
                              QStringLiteral("--speed"), QStringLiteral("0")});
    // send splits the given words on spaces and passes them as separate arguments after the link
    // options.
    const auto send = [&](const char* words) {
        return RunCli(QStringList{QStringLiteral("send")} + Link(emulator)
                      + QString::fromLatin1(words).split(QLatin1Char(' ')));
    };
    // Before any upload the emulator reports WORK=NONE.
    EXPECT_TRUE(send("get state 1").out.contains(QStringLiteral("WORK=NONE")));
    const auto upload =
        RunCli(QStringList{QStringLiteral("upload"), NewProject("run.virm", 1)} + Link(emulator));
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();

    auto result = send("get state 1");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(
        result.out.contains(QStringLiteral("WORK=PROGRAM PROGRAM=1 PROG_FAZA=2 LEVEL=PLAN")))
        << result.out.toStdString();
    result = send("get lines");
    // Only group 1's red bit and group 2's green bit are set, matching phase 2 at second 20 of the
    // cycle.
    EXPECT_TRUE(result.out.contains(
        QStringLiteral("RED_CHANNEL=10000000 YEL_CHANNEL=00000000 GREEN_CHANNEL=01000000")))
        << result.out.toStdString();
    // The clock still reads 08:00:20 after the upload, because speed 0 keeps it frozen.
    EXPECT_TRUE(send("get ds1390_time").out.contains(QStringLiteral("01.03.2024-08:00:20")))
        << "frozen";
}

TEST_F(TransferCliTest, UsageErrors)
{
    // Each argument list is a usage error with exit 2: no project path, --yes given to download,
    // two paths, and both --udp and --serial.
    for (const auto& args :
         {QStringList{QStringLiteral("upload")},
          QStringList{QStringLiteral("download"), QStringLiteral("a"), QStringLiteral("--yes")},
          QStringList{QStringLiteral("upload"), QStringLiteral("a"), QStringLiteral("b")},
          QStringList{QStringLiteral("upload"), QStringLiteral("a"), QStringLiteral("--udp"),
                      QStringLiteral("1.2.3.4:5"), QStringLiteral("--serial"),
                      QStringLiteral("/dev/x")}})
        EXPECT_EQ(RunCli(args).exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
}
