// lib
#include "cli/CliRunner.h"
#include "support/EmulatorProcess.h"

// Qt
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Fixture that gives each test its own temporary directory, so files such as fleet.csv and
// commands.log never carry over from one test to the next.
class FleetCommandTest : public ::testing::Test {
protected:
    // Resolves a file name inside the temporary directory. The name is read as Latin-1, so callers
    // pass plain ASCII names.
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Writes the text as UTF-8 to fleet.csv and returns its path. Every call uses that same path,
    // which is why the expected messages begin with "fleet.csv:".
    QString Inventory(const QString& text)
    {
        const QString path = Path("fleet.csv");
        WriteFileBytes(path, text.toUtf8());
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(FleetCommandTest, BadRowsAreNamedByLineAndNothingIsSent)
{
    // The emulator logs each command it receives to commands.log, so an empty log at the end shows
    // that no controller was contacted.
    EmulatorProcess emulator({QStringLiteral("--log"), Path("commands.log")});
    const QString good = QStringLiteral("udp:127.0.0.1:%1").arg(emulator.port());
    const QString inventory = Inventory(QStringLiteral("name,link,project,tags\n"
                                                       "north,%1,,\n"
                                                       "\n"
                                                       "south,udp:127.0.0.1,,\n"
                                                       "north,%1,,\n"
                                                       "../east,%1,,\n"
                                                       "\"west,%1\n")
                                            .arg(good));
    // Any bad row rejects the whole inventory: exit code 1, nothing on stdout, and one message per
    // bad line on stderr.
    const auto result = RunCli({QStringLiteral("fleet"), inventory, QStringLiteral("ping")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    for (const QString& line :
         {QStringLiteral("fleet.csv:4: the link \"udp:127.0.0.1\" is neither"),
          QStringLiteral("fleet.csv:5: the name \"north\" is already on line 2"),
          QStringLiteral("fleet.csv:6: the name \"../east\" cannot be a file name"),
          QStringLiteral("fleet.csv:7: a quoted field is not closed")})
        EXPECT_TRUE(result.err.contains(line)) << line.toStdString() << '\n'
                                               << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("fleet.csv:2:")));
    // The emulator is stopped before its log size is read.
    EXPECT_TRUE(emulator.Stop());
    EXPECT_EQ(QFileInfo(Path("commands.log")).size(), 0) << "nothing is sent";
}

TEST_F(FleetCommandTest, UnreadableInventoriesExitOne)
{
    // The three cases are a file that does not exist, a directory, and a header split by
    // semicolons. Each one must fail with exit 1, and stderr must start with the program name
    // followed by the path.
    for (const QString& inventory :
         {Path("missing.csv"), dir.path(), Inventory(QStringLiteral("name;link;project;tags\n"))}) {
        const auto result = RunCli({QStringLiteral("fleet"), inventory, QStringLiteral("ping")});
        EXPECT_EQ(result.exitCode, 1) << inventory.toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("configvirm-cli: ") + inventory))
            << result.err.toStdString();
    }
    // A fleet of no controller is no fleet that is all well, with or without a BOM and CRLF.
    for (const QString& header : {QStringLiteral("name,link,project,tags\n"),
                                  QStringLiteral("\uFEFFname,link,project,tags\r\n")}) {
        // Only a header is written, so the inventory parses without problems but has no
        // controllers. That is still an exit-1 error with one fixed message.
        const QString inventory = Inventory(header);
        const auto result = RunCli({QStringLiteral("fleet"), inventory, QStringLiteral("ping")});
        EXPECT_EQ(result.exitCode, 1);
        // trimmed() drops the trailing newline, so this message must be the whole of stderr.
        EXPECT_EQ(result.err.trimmed(),
                  QStringLiteral("configvirm-cli: %1: в описи нет ни одного ДК").arg(inventory));
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
}

TEST_F(FleetCommandTest, UsageErrorsExitTwo)
{
    // The single row is named north and tagged a, so "--only a" matches it and "--only nrth"
    // matches nothing.
    const QString inventory =
        Inventory(QStringLiteral("name,link,project,tags\nnorth,serial:/dev/null-no-such,,a\n"));
    // Each entry must be a usage error. The list covers a missing inventory, a missing command, an
    // unknown command, download given no further arguments, --out pointing at a directory for
    // ping, zero jobs, an --only word that matches nothing, an impossible date for clock --set,
    // and --only values that select nothing.
    const std::vector<QStringList> lines{
        {QStringLiteral("fleet")},
        {QStringLiteral("fleet"), inventory},
        {QStringLiteral("fleet"), inventory, QStringLiteral("reboot")},
        {QStringLiteral("fleet"), inventory, QStringLiteral("download")},
        {QStringLiteral("fleet"), inventory, QStringLiteral("ping"), QStringLiteral("--out"),
         dir.path()},
        {QStringLiteral("fleet"), inventory, QStringLiteral("ping"), QStringLiteral("--jobs"),
         QStringLiteral("0")},
        {QStringLiteral("fleet"), inventory, QStringLiteral("ping"), QStringLiteral("--only"),
         QStringLiteral("a,nrth")},
        {QStringLiteral("fleet"), inventory, QStringLiteral("clock"), QStringLiteral("--set"),
         QStringLiteral("31.02.2024-10:00:00")},
        // A selection that names nothing is no selection of the whole fleet.
        {QStringLiteral("fleet"), inventory, QStringLiteral("ping"), QStringLiteral("--only"),
         QString()},
        {QStringLiteral("fleet"), inventory, QStringLiteral("ping"), QStringLiteral("--only"),
         QStringLiteral(",")},
        {QStringLiteral("fleet"), inventory, QStringLiteral("ping"), QStringLiteral("--only"),
         QStringLiteral("a"), QStringLiteral("--only"), QStringLiteral(" , ")},
    };
    for (const auto& args : lines) {
        const auto result = RunCli(args);
        // The joined arguments identify which entry failed.
        EXPECT_EQ(result.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: configvirm-cli fleet")))
            << result.err.toStdString();
    }
    // Index 6 is the "--only a,nrth" entry. Only the word that matches nothing is named in the
    // message.
    EXPECT_TRUE(RunCli(lines[6]).err.contains(QStringLiteral("--only nrth: no controller")));
}

TEST_F(FleetCommandTest, EveryFleetCommandHasItsOwnHelp)
{
    // Help for fleet itself goes to stdout with exit code 0.
    const auto fleet = RunCli({QStringLiteral("fleet"), QStringLiteral("--help")});
    EXPECT_EQ(fleet.exitCode, 0);
    EXPECT_TRUE(
        fleet.out.contains(QStringLiteral("ping, compare, upload, download, clock or journal")));
    // The file any.csv is never created, so each command's help must be printed without reading
    // the inventory.
    for (const char* command : {"ping", "compare", "upload", "download", "clock", "journal"}) {
        const auto help = RunCli({QStringLiteral("fleet"), QStringLiteral("any.csv"),
                                  QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: configvirm-cli fleet INVENTORY %1 ")
                                            .arg(QLatin1String(command))))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("--jobs N")));
        // Every command's help documents exit code 6, the code the failing-serial test below
        // expects.
        EXPECT_TRUE(help.out.contains(QStringLiteral("6  some controllers did not succeed")));
    }
    // Of all the commands, only journal's help is checked for the --out option.
    EXPECT_TRUE(RunCli({QStringLiteral("fleet"), QStringLiteral("any.csv"),
                        QStringLiteral("journal"), QStringLiteral("--help")})
                    .out.contains(QStringLiteral("--out DIR")));
}

TEST_F(FleetCommandTest, ASerialDeviceThatCannotOpenFailsItsRowOnly)
{
    EmulatorProcess emulator;
    // The serial row points at a path that does not exist inside the temporary directory. The UDP
    // row reaches the live emulator.
    const QString inventory = Inventory(QStringLiteral("name,link,project,tags\n"
                                                       "wired,serial:%1,,\n"
                                                       "net,udp:127.0.0.1:%2,,\n")
                                            .arg(Path("no-such-device"))
                                            .arg(emulator.port()));
    const auto result = RunCli({QStringLiteral("fleet"), inventory, QStringLiteral("ping")});
    // A failed row does not stop the other rows. The run ends with exit code 6 instead of 1.
    EXPECT_EQ(result.exitCode, 6);
    // Empty lines are dropped, leaving three lines. The first line is not checked, and the rows
    // follow it in inventory order.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("wired")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("failed")));
    // The failed row carries the communication error text for its controller.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Ошибка связи c ДК"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("net")));
    // The row reached over UDP reports ok.
    EXPECT_TRUE(lines[2].contains(QStringLiteral(" ok ")));
}

} // namespace
