// lib
#include "Version.h"
#include "app/StartupOptions.h"
#include "ui/QtTranslations.h"

// Qt
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

// Std
#include <gtest/gtest.h>

namespace {

struct Output {
    int exitCode = -1;
    QString out;
};

// Runs a program as a user would from a shell without a display.
Output RunProgram(const char* program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(program), arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program;
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace

TEST(Startup, EveryProgramTellsItsVersionWithoutADisplay)
{
    const QString version = QString::fromLatin1(configvirm::kVersionText);
    const struct {
        const char* path;
        const char* name;
    } programs[] = {{CONFIGVIRM_PATH, "configvirm"},
                    {CONFIGVIRM_CLI_PATH, "configvirm-cli"},
                    {DK_EMULATOR_PATH, "dk-emulator"}};
    for (const auto& program : programs) {
        const Output result = RunProgram(program.path, {QStringLiteral("--version")});
        EXPECT_EQ(result.exitCode, 0) << program.name;
        EXPECT_EQ(result.out.trimmed(), QString::fromLatin1(program.name) + u' ' + version);
    }
}

TEST(Startup, ConfiguratorHelpNamesTheFileArgumentWithoutADisplay)
{
    const Output result = RunProgram(CONFIGVIRM_PATH, {QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("[file]"))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("--version")));
}

TEST(Startup, CommandLineOfTheConfigurator)
{
    const QString program = QStringLiteral("configvirm");
    const struct {
        QStringList arguments;
        StartupOptions::Action action;
        QString projectFile;
    } cases[] = {
        {{program}, StartupOptions::Action::Run, {}},
        {{program, QStringLiteral("/tmp/a b.virm")},
         StartupOptions::Action::Run,
         QStringLiteral("/tmp/a b.virm")},
        {{program, QStringLiteral("-v")}, StartupOptions::Action::PrintVersion, {}},
        {{program, QStringLiteral("a.virm"), QStringLiteral("b.virm")},
         StartupOptions::Action::Fail,
         {}},
        {{program, QStringLiteral("--bogus")}, StartupOptions::Action::Fail, {}},
    };
    for (const auto& c : cases) {
        const StartupOptions options = ReadStartupOptions(c.arguments);
        EXPECT_EQ(options.action, c.action) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(options.projectFile, c.projectFile);
    }
    EXPECT_TRUE(ReadStartupOptions({program, QStringLiteral("--bogus")})
                    .text.contains(QStringLiteral("bogus")));
}

TEST(Startup, QtStandardTextsAreRussian)
{
    ASSERT_TRUE(InstallRussianQtTexts(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("&Имя файла:"));
}
