// lib
#include "Version.h"
#include "app/StartupOptions.h"
#include "common/QtTranslations.h"

// Qt
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// Std
#include <gtest/gtest.h>

namespace {

// What a finished program left behind: its exit code and both output streams decoded as UTF-8.
struct Output {
    int exitCode = -1;
    QString out;
    QString err;
};

// A shell without a display or a desktop session, as cron and ssh give.
QProcessEnvironment WithoutSession()
{
    // Starts from this process's environment and removes the display, Wayland, platform and
    // runtime-folder variables; QT_QPA_PLATFORM is removed too, so a test run cannot hand the
    // child a platform choice.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Runs a program as a user would from such a shell.
Output RunProgram(const char* program, const QStringList& arguments,
                  const QString& workingDirectory = {})
{
    QProcess process;
    process.setProcessEnvironment(WithoutSession());
    // An empty folder leaves the child in this process's working folder.
    process.setWorkingDirectory(workingDirectory);
    process.start(QString::fromLocal8Bit(program), arguments);
    // A program still running after 30 s fails the check, but its exit code and outputs are read
    // all the same.
    EXPECT_TRUE(process.waitForFinished(30000)) << program;
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// Each program must exit 0, print its own name, a space and the version text on stdout, and write
// nothing to stderr.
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
        // Example: configvirm-cli must print configvirm-cli, one space, then kVersionText, with
        // surrounding whitespace trimmed.
        EXPECT_EQ(result.out.trimmed(), QString::fromLatin1(program.name) + u' ' + version);
        EXPECT_TRUE(result.err.isEmpty()) << program.name << ": " << result.err.toStdString();
    }
}

TEST(Startup, CommandLineProgramsPrintOnlyTheirOwnOutputWithoutASession)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A command without a window, and the two that draw (they start a GUI application).
    const QStringList commands[] = {
        {QStringLiteral("new"), QStringLiteral("a.virm")},
        {QStringLiteral("diagram"), QStringLiteral("a.virm"), QStringLiteral("--ring"),
         QStringLiteral("1"), QStringLiteral("--program"), QStringLiteral("1"),
         QStringLiteral("--out"), QStringLiteral("a.png")},
        {QStringLiteral("report"), QStringLiteral("a.virm"), QStringLiteral("--out"),
         QStringLiteral("a.pdf")},
    };
    for (const auto& command : commands) {
        // All commands run in one temporary folder, so the a.virm written by new is the file the
        // next two read; the order of the list matters.
        const Output result = RunProgram(CONFIGVIRM_CLI_PATH, command, dir.path());
        EXPECT_EQ(result.exitCode, 0) << command.join(u' ').toStdString();
        EXPECT_TRUE(result.err.isEmpty())
            << command.join(u' ').toStdString() << ": " << result.err.toStdString();
    }

    // The emulator says where it listens, and nothing else, until it is stopped.
    QProcess emulator;
    emulator.setProcessEnvironment(WithoutSession());
    // The emulator's listening line arrives on stderr, so that is the channel read here.
    emulator.setReadChannel(QProcess::StandardError);
    emulator.start(QStringLiteral(DK_EMULATOR_PATH),
                   {QStringLiteral("--udp-port"), QStringLiteral("0"),
                    QStringLiteral("--reply-port"), QStringLiteral("0")});
    QByteArray err;
    // Reads until a whole line has arrived or 5 s pass without new data.
    while (!err.contains('\n') && emulator.waitForReadyRead(5000))
        err += emulator.readAllStandardError();
    // After terminate, stderr is read once more, so any further line would raise the count above
    // one.
    emulator.terminate();
    EXPECT_TRUE(emulator.waitForFinished(5000));
    err += emulator.readAllStandardError();
    // The port is 0 on the command line, so only the text up to the port is fixed.
    EXPECT_TRUE(err.startsWith("dk-emulator: UDP 127.0.0.1:")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
}

TEST(Startup, ConfiguratorHelpNamesTheFileArgumentWithoutADisplay)
{
    const Output result = RunProgram(CONFIGVIRM_PATH, {QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("[file]"))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("--version")));
}

// One optional file argument is taken, even with a space in its path; -v asks for the version, and
// a second file or an unknown option gives Fail with no project file.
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
    // The text of a failed parse names the option that was refused.
    EXPECT_TRUE(ReadStartupOptions({program, QStringLiteral("--bogus")})
                    .text.contains(QStringLiteral("bogus")));
}

TEST(Startup, QtStandardTextsAreRussian)
{
    // The Russian Qt translations must install; the two samples check one platform text and one
    // file dialog text.
    ASSERT_TRUE(InstallRussianQtTexts(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"),
              QStringLiteral("&Имя файла:"));
}
