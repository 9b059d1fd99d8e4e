// configvirm-cli as a user runs it: every command's --help and usage errors, and option values
// joined to their option by an equals sign.

// lib
#include "cli/CliRunner.h"
#include "cli/CommandHelp.h"

// Qt
#include <QTemporaryDir>

// Std
#include <algorithm>

// Each registered command is run through the whole CLI three times: with --help, with an unknown
// option, and with its first value-taking option given no value.
TEST(CommandLineCli, EveryCommandPrintsItsHelpAndNamesAUsageError)
{
    for (const auto& command : RegisteredCommands()) {
        SCOPED_TRACE(command.name);
        const QString name = QString::fromLatin1(command.name);
        // Usage errors must carry the full usage line, prefixed with the tool name and a colon, so
        // the user sees how to call the command.
        const QString usage =
            QStringLiteral("configvirm-cli: usage: configvirm-cli ") + CommandUsage(command);

        // Help is printed on stdout with exit 0, and must equal CommandHelp for the command
        // exactly.
        const auto help = RunCli({name, QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out, CommandHelp(command));

        // An unknown option is a usage error: exit code 2, nothing on stdout, and stderr names the
        // option and repeats the usage line.
        const auto unknown = RunCli({name, QStringLiteral("--no-such-option")});
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_TRUE(unknown.out.isEmpty());
        EXPECT_TRUE(unknown.err.contains(QStringLiteral("no-such-option"))
                    && unknown.err.contains(usage))
            << unknown.err.toStdString();

        // Only the first option with a valueName is tried; a command whose options are all flags
        // skips the missing-value check.
        const auto withValue = std::find_if(command.options.begin(), command.options.end(),
                                            [](const CliOption& o) { return o.valueName; });
        if (withValue == command.options.end())
            continue;
        const QString option = QStringLiteral("--") + QString::fromLatin1(withValue->name);
        // The option is the last word, so nothing follows it to serve as its value; stderr must
        // quote it in single quotes, e.g. '--ring'.
        const auto missing = RunCli({name, option});
        EXPECT_EQ(missing.exitCode, 2);
        EXPECT_TRUE(missing.err.contains(u'\'' + option + u'\'') && missing.err.contains(usage))
            << missing.err.toStdString();
    }
}

TEST(CommandLineCli, AValueJoinedByAnEqualsSignActsAsASeparateOne)
{
    // The takts and diagram cases read this project, so the test stops if "new" cannot create it;
    // the directory is deleted when dir goes out of scope.
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("n.virm"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), project}).exitCode, 0);
    const QString picture = dir.filePath(QStringLiteral("d.png"));
    struct Case {
        QStringList args;
        int exitCode;
        // Matched as a substring of stdout and stderr joined, so one field serves both successful
        // and failing cases.
        QString printed; // on stdout or stderr
    };
    const Case cases[] = {
        {{QStringLiteral("takts"), project, QStringLiteral("--ring=1"),
          QStringLiteral("--program=7"), QStringLiteral("--json")},
         0,
         QStringLiteral("{\"ring\":1,\"program\":7,")},
        {{QStringLiteral("diagram"), project, QStringLiteral("--ring=1"),
          QStringLiteral("--program=2"), QStringLiteral("--out=") + picture,
          QStringLiteral("--scale=1.5")},
         0,
         picture + QStringLiteral(": ")},
        {{QStringLiteral("send"), QStringLiteral("--udp=127.0.0.1"), QStringLiteral("get")},
         2,
         QStringLiteral("--udp 127.0.0.1: expected four decimal groups and a port")},
        {{QStringLiteral("send"), QStringLiteral("--attempts=0"), QStringLiteral("get")},
         2,
         QStringLiteral("--attempts 0: expected a whole number, at least 1")},
        {{QStringLiteral("upload"), project, QStringLiteral("--udp=1.2.3.4"),
          QStringLiteral("--local-port=0")},
         2,
         QStringLiteral("--udp 1.2.3.4: expected")},
        {{QStringLiteral("download"), dir.filePath(QStringLiteral("o.virm")),
          QStringLiteral("--serial=/dev/null"), QStringLiteral("--udp=1.2.3.4:5")},
         2,
         QStringLiteral("--udp and --serial exclude each other")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QStringList separate;
        // Options split at '=' into the name and the text up to the next '=', e.g. "--ring=1"
        // becomes "--ring" "1"; plain words and flags like "--json" stay one piece.
        for (const auto& arg : c.args)
            separate << (arg.startsWith(QLatin1String("--")) ? arg.split(u'=').mid(0, 2)
                                                             : QStringList{arg});
        const auto joined = RunCli(c.args);
        const auto apart = RunCli(separate);
        EXPECT_EQ(joined.exitCode, c.exitCode) << joined.err.toStdString();
        EXPECT_TRUE((joined.out + joined.err).contains(c.printed))
            << (joined.out + joined.err).toStdString();
        // Both spellings must give the same exit code and the same stdout and stderr, byte for
        // byte.
        EXPECT_EQ(apart.exitCode, joined.exitCode);
        EXPECT_EQ(apart.out, joined.out);
        EXPECT_EQ(apart.err, joined.err);
    }
}
