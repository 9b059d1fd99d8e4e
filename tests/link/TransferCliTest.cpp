// lib
#include "cli/CliRunner.h"
#include "model/ProjectFile.h"
#include "support/EmulatorProcess.h"
#include "support/TestProjects.h"

// Qt
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Std
#include <memory>

namespace {

class TransferCliTest : public ::testing::Test {
protected:
    QStringList Link(const EmulatorProcess& emulator) const
    {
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
        EXPECT_TRUE(SaveProjectFile(*store, path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TransferCliTest, UploadThenDownloadTwoRings)
{
    EmulatorProcess emulator;
    const QString project = NewProject("two.virm", 2);
    auto result = RunCli(QStringList{QStringLiteral("upload"), project} + Link(emulator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Стираем кольцо: 4")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("Всё загружено!\n")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("progress: 100%\n")));

    const QString back = Path("back.virm");
    result = RunCli(QStringList{QStringLiteral("download"), back} + Link(emulator));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Выгружено колец: 2")));
    EXPECT_EQ(QFileInfo(back).size(), 2 * static_cast<qint64>(layout::kRingImageSize));
}

TEST_F(TransferCliTest, AnOlderControllerTakesRingOneOnlyWithYes)
{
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
    EXPECT_FALSE(QFile::exists(Path("none.virm")));
}

TEST_F(TransferCliTest, UsageErrors)
{
    for (const auto& args :
         {QStringList{QStringLiteral("upload")},
          QStringList{QStringLiteral("download"), QStringLiteral("a"), QStringLiteral("--yes")},
          QStringList{QStringLiteral("upload"), QStringLiteral("a"), QStringLiteral("b")},
          QStringList{QStringLiteral("upload"), QStringLiteral("a"), QStringLiteral("--udp"),
                      QStringLiteral("1.2.3.4:5"), QStringLiteral("--serial"),
                      QStringLiteral("/dev/x")}})
        EXPECT_EQ(RunCli(args).exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
}
