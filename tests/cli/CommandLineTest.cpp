// Every registered command, parsed by its own declarations: the cases run over all commands, so a
// command added later is covered by declaring it.

// lib
#include "cli/CommandLine.h"
#include "cli/CommandHelp.h"

// Std
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

namespace {

QString Latin1(const char* text)
{
    return QString::fromLatin1(text);
}

QString Dashed(const CliOption& option)
{
    return QStringLiteral("--") + Latin1(option.name);
}

// A value the option's declaration accepts.
QString GoodValue(const CliOption& option)
{
    // A ranged option gets its upper bound, which the range accepts; any other option gets "v".
    // For example, a range of 1 to 8 gives "8".
    return option.range ? QString::number(option.range->high) : QStringLiteral("v");
}

// A command line that fits the command: every argument once, every required option but the one
// left out (the declaration itself) with a good value, and the given options in front of them.
QStringList FittingArgs(const CliCommand& command, const QStringList& moreOptions = {},
                        const char* leaveOut = nullptr)
{
    // The extra options go first, so a test can place an option ahead of the required ones.
    // leaveOut is compared by pointer, so it must be the declaration's own name pointer, not an
    // equal string.
    QStringList options = moreOptions;
    for (const auto& option : command.options)
        if (option.required && option.name != leaveOut)
            options << Dashed(option) << GoodValue(option);
    QStringList arguments;
    // Each argument is filled with its own name in lower case, e.g. FILE becomes "file".
    for (const auto& argument : command.arguments)
        arguments << Latin1(argument.name).toLower();
    // optionsFirst commands take options before their arguments, because words after the first
    // argument are not parsed as options. Other commands get their options after the arguments.
    return command.optionsFirst ? options + arguments : arguments + options;
}

// Rebuilds the command line as typed, for failure messages.
std::string Trace(const CliCommand& command, const QStringList& args)
{
    return (Latin1(command.name) + QLatin1Char(' ') + args.join(QLatin1Char(' '))).toStdString();
}

} // namespace

// Checks the registry invariants that the parser and help text rely on.
TEST(CommandLine, EveryCommandIsDeclaredSoThatItsParserCanBeBuilt)
{
    ASSERT_FALSE(RegisteredCommands().empty());
    std::set<std::string> commandNames;
    for (const auto& command : RegisteredCommands()) {
        SCOPED_TRACE(command.name);
        // insert reports false for a name already in the set, which marks a duplicate declaration.
        EXPECT_TRUE(commandNames.insert(command.name).second) << "declared twice";
        // FindCommand must return the registry entry itself, not a copy, so the addresses compare
        // equal.
        EXPECT_EQ(FindCommand(Latin1(command.name)), &command);
        EXPECT_NE(command.run, nullptr);
        // A second option of the same name, or one named like --help, would be lost by the parser.
        std::set<std::string> optionNames{kHelpOption.name, "h"};
        for (const auto& option : command.options)
            EXPECT_TRUE(optionNames.insert(option.name).second) << option.name;
        // Every argument except the last must be non-repeating; a repeating one earlier would
        // leave nothing for the arguments after it.
        for (std::size_t i = 0; i + 1 < command.arguments.size(); ++i)
            EXPECT_FALSE(command.arguments[i].repeated) << "only the last argument can repeat";
        std::set<int> codes;
        for (const auto& status : command.exitStatuses)
            EXPECT_TRUE(codes.insert(status.code).second) << status.code;
        // Every command must declare at least the success and usage-error exit codes.
        EXPECT_TRUE(codes.contains(kExitOk) && codes.contains(kExitUsage));
    }
    EXPECT_EQ(FindCommand(QStringLiteral("no-such-command")), nullptr);
}

TEST(CommandLine, HelpDescribesEveryArgumentOptionAndExitStatus)
{
    for (const auto& command : RegisteredCommands()) {
        SCOPED_TRACE(command.name);
        // Both the long and the short spelling of help are tried.
        for (const auto& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            // Help wins over everything a command line lacks.
            const CommandLine line(command, {help});
            EXPECT_TRUE(line.helpRequested());
            EXPECT_TRUE(line.problem().isEmpty()) << line.problem().toStdString();
        }
        const QString text = CommandHelp(command);
        // The help text's first line is the usage line, with a newline directly after it.
        EXPECT_TRUE(text.startsWith(QStringLiteral("usage: configvirm-cli ") + CommandUsage(command)
                                    + QLatin1Char('\n')));
        EXPECT_TRUE(text.contains(QString::fromUtf8(command.summary)));
        for (const auto& argument : command.arguments) {
            EXPECT_TRUE(CommandUsage(command).contains(Latin1(argument.name)));
            EXPECT_TRUE(text.contains(QString::fromUtf8(argument.help))) << argument.name;
        }
        for (const auto& option : command.options) {
            QString usage = Dashed(option);
            if (option.valueName)
                usage += QLatin1Char(' ') + Latin1(option.valueName);
            // In the usage line, required options appear bare and optional ones in brackets, e.g.
            // "--name VALUE" versus "[--name VALUE]".
            EXPECT_TRUE(
                CommandUsage(command).contains(option.required ? usage : u'[' + usage + u']'))
                << option.name;
            EXPECT_TRUE(text.contains(usage)) << option.name;
            EXPECT_TRUE(text.contains(QString::fromUtf8(option.help))) << option.name;
            if (option.range) {
                EXPECT_TRUE(text.contains(QString::fromStdString(RangeText(*option.range))))
                    << option.name;
            }
        }
        // Each exit status is listed as two spaces, the code, two spaces, the meaning and a
        // newline.
        for (const auto& status : command.exitStatuses)
            EXPECT_TRUE(text.contains(QStringLiteral("  %1  %2\n")
                                          .arg(status.code)
                                          .arg(QString::fromUtf8(status.meaning))))
                << status.code;
        // The tool-wide help lists each command's usage, indented two spaces, with its summary on
        // the next line, indented six.
        EXPECT_TRUE(ToolHelp().contains(QStringLiteral("  ") + CommandUsage(command)
                                        + QStringLiteral("\n      ")
                                        + QString::fromUtf8(command.summary) + u'\n'));
    }
}

TEST(CommandLine, AValueAfterASpaceOrAnEqualsSignIsTheSame)
{
    for (const auto& command : RegisteredCommands()) {
        // The fitting line must parse without a problem and yield exactly one argument per
        // declared argument.
        const CommandLine plain(command, FittingArgs(command));
        EXPECT_TRUE(plain.problem().isEmpty())
            << Trace(command, FittingArgs(command)) << ": " << plain.problem().toStdString();
        EXPECT_EQ(plain.arguments().size(), static_cast<qsizetype>(command.arguments.size()));
        for (const auto& option : command.options) {
            // A flag has no value to spell two ways; it only needs to be reported as set.
            if (!option.valueName) {
                const auto args = FittingArgs(command, {Dashed(option)});
                EXPECT_TRUE(CommandLine(command, args).optionSet(option.name))
                    << Trace(command, args);
                continue;
            }
            const QString value = GoodValue(option);
            // The option is tried twice, as two words and joined as "--name=value". Both spellings
            // must parse to the same text.
            for (const auto& given :
                 {QStringList{Dashed(option), value}, QStringList{Dashed(option) + u'=' + value}}) {
                // The option is left out of the required ones, so a required option is not given
                // twice.
                const auto args = FittingArgs(command, given, option.name);
                const CommandLine line(command, args);
                EXPECT_TRUE(line.problem().isEmpty())
                    << Trace(command, args) << ": " << line.problem().toStdString();
                EXPECT_EQ(line.optionText(option.name), value) << Trace(command, args);
                if (option.range) {
                    // The -1 fallback is returned only when no number is found, so getting the
                    // range's upper bound proves the value was parsed.
                    EXPECT_EQ(line.optionNumber(option.name, -1), option.range->high);
                }
            }
        }
    }
}

// Every malformed line must produce a problem that mentions its cause, and must never count as a
// help request.
TEST(CommandLine, EveryUsageErrorNamesItsCause)
{
    struct Case {
        QStringList args;
        QString named; // what the problem must mention
    };
    for (const auto& command : RegisteredCommands()) {
        // An unknown short option is named by its letter in quotes, e.g. 'z', not with its dash.
        std::vector<Case> cases{
            {FittingArgs(command, {QStringLiteral("--no-such-option")}),
             QStringLiteral("no-such-option")},
            {FittingArgs(command, {QStringLiteral("-z")}), QStringLiteral("'z'")},
        };
        if (!command.arguments.empty()) {
            auto fewer = FittingArgs(command);
            // The last argument is removed. With options first, the arguments end the list;
            // otherwise they fill indices 0 to n-1. For example, ["file", "--ring", "8"] loses
            // index 0.
            fewer.removeAt(command.optionsFirst ? fewer.size() - 1 : command.arguments.size() - 1);
            cases.push_back(
                {fewer, QStringLiteral("missing ") + Latin1(command.arguments.back().name)});
        }
        // The surplus word is added only when the last argument does not repeat; a repeating
        // argument would take it in.
        if (command.arguments.empty() || !command.arguments.back().repeated)
            cases.push_back({FittingArgs(command) + QStringList{QStringLiteral("surplus")},
                             QStringLiteral("unexpected argument \"surplus\"")});
        for (const auto& option : command.options) {
            if (!option.valueName) {
                // A flag takes no value, so "--flag=1" must be rejected, naming the flag.
                cases.push_back({FittingArgs(command, {Dashed(option) + QStringLiteral("=1")}),
                                 Dashed(option)});
                continue;
            }
            // The option last, with nothing after it to take as its value.
            const auto args = FittingArgs(command);
            // For an optionsFirst command, the option alone is the whole line, since any argument
            // after it would be taken as its value.
            cases.push_back({command.optionsFirst ? QStringList{Dashed(option)}
                                                  : args + QStringList{Dashed(option)},
                             Dashed(option)});
            if (option.required)
                cases.push_back({FittingArgs(command, {}, option.name), Dashed(option)});
            if (!option.range)
                continue;
            // The bad values are one below the low bound, a non-number and a fraction; one above
            // the high bound is added only when adding 1 cannot overflow int.
            QStringList wrong{QString::number(option.range->low - 1), QStringLiteral("x"),
                              QStringLiteral("1.5")};
            if (option.range->high < std::numeric_limits<int>::max())
                wrong << QString::number(option.range->high + 1);
            for (const auto& value : wrong)
                cases.push_back({FittingArgs(command, {Dashed(option), value}, option.name),
                                 Dashed(option) + u' ' + value
                                     + QStringLiteral(": expected a whole number, ")
                                     + QString::fromStdString(RangeText(*option.range))});
        }
        for (const auto& c : cases) {
            const CommandLine line(command, c.args);
            EXPECT_FALSE(line.helpRequested());
            EXPECT_TRUE(line.problem().contains(c.named))
                << Trace(command, c.args) << ": \"" << line.problem().toStdString()
                << "\" does not name " << c.named.toStdString();
        }
    }
}

TEST(CommandLine, OptionsEndWhereTheCommandSaysTheyDo)
{
    // send: every word after the first argument belongs to the controller command.
    const auto* send = FindCommand(QStringLiteral("send"));
    ASSERT_NE(send, nullptr);
    const CommandLine words(*send, {QStringLiteral("--attempts=2"), QStringLiteral("set"),
                                    QStringLiteral("--udp"), QStringLiteral("-5")});
    EXPECT_TRUE(words.problem().isEmpty()) << words.problem().toStdString();
    EXPECT_EQ(words.arguments(),
              (QStringList{QStringLiteral("set"), QStringLiteral("--udp"), QStringLiteral("-5")}));
    EXPECT_EQ(words.optionNumber("attempts", 1), 2);
    EXPECT_FALSE(words.optionSet("udp"));

    // takts: options anywhere; "--" ends them, so a file name may start with a dash.
    const auto* takts = FindCommand(QStringLiteral("takts"));
    ASSERT_NE(takts, nullptr);
    // A word after --ring is taken as its value even when it starts with a dash. The problem then
    // quotes it as "--ring -1", so "-1" is rejected as a value rather than parsed as an option.
    const CommandLine mixed(*takts, {QStringLiteral("--ring"), QStringLiteral("-1"),
                                     QStringLiteral("--program=2"), QStringLiteral("--"),
                                     QStringLiteral("-file.virm")});
    EXPECT_TRUE(mixed.problem().contains(QStringLiteral("--ring -1")))
        << mixed.problem().toStdString();
    // "--" ends the options, so "-file.virm" becomes the only argument, while options given
    // earlier still parse.
    const CommandLine dashed(*takts, {QStringLiteral("--json"), QStringLiteral("--ring"),
                                      QStringLiteral("2"), QStringLiteral("--program=2"),
                                      QStringLiteral("--"), QStringLiteral("-file.virm")});
    EXPECT_TRUE(dashed.problem().isEmpty()) << dashed.problem().toStdString();
    EXPECT_EQ(dashed.arguments(), QStringList{QStringLiteral("-file.virm")});
    EXPECT_TRUE(dashed.optionSet("json"));
    EXPECT_EQ(dashed.optionNumber("ring", 0), 2);
}
