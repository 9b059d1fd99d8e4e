/*
 * Builds every help text from the CliCommand declarations. CommandUsage gives the one-line
 * synopsis. CommandHelp adds the summary and aligned sections for arguments, options and exit
 * statuses through AppendSection. ToolHelp lists each registered command's synopsis and summary,
 * and FullHelp appends each command's full help to it. Names are read as Latin-1 and help texts as
 * UTF-8.
 */
#include "cli/CommandHelp.h"

// lib
#include "Version.h"

// Std
#include <algorithm>

namespace {

QString Latin1(const char* text)
{
    return QString::fromLatin1(text);
}

QString OptionUsage(const CliOption& option)
{
    QString text = QStringLiteral("--") + Latin1(option.name);
    if (option.valueName)
        text += QLatin1Char(' ') + Latin1(option.valueName);
    return text;
}

QString OptionHelp(const CliOption& option)
{
    QString text = QString::fromUtf8(option.help);
    // A declared range is appended in parentheses, in RangeText's wording.
    if (option.range)
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(RangeText(*option.range)));
    return text;
}

// One section of a command's help: a heading and rows of a name column and a text column.
struct HelpRow {
    QString name;
    QString text;
};

void AppendSection(QString& help, const char* heading, const std::vector<HelpRow>& rows)
{
    // An empty list adds no heading at all, so a command without arguments shows no arguments
    // section.
    if (rows.empty())
        return;
    qsizetype width = 0;
    // The name column is as wide as the longest name plus two spaces: with names --ring R and
    // --json the width is 8, so every text starts at column 12 after the two-space indent.
    for (const auto& row : rows)
        width = std::max(width, row.name.size());
    help += Latin1(heading) + QStringLiteral(":\n");
    for (const auto& row : rows)
        help +=
            QStringLiteral("  ") + row.name.leftJustified(width + 2) + row.text + QLatin1Char('\n');
}

} // namespace

QString CommandUsage(const CliCommand& command)
{
    QStringList arguments;
    for (const auto& argument : command.arguments)
        arguments << Latin1(argument.name)
                         + (argument.repeated ? QStringLiteral("...") : QString());
    QStringList options;
    for (const auto& option : command.options)
        options << (option.required ? OptionUsage(option)
                                    : QLatin1Char('[') + OptionUsage(option) + QLatin1Char(']'));
    // With optionsFirst the options come before the arguments, matching the parser's rule that
    // everything after the first argument is an argument.
    const QStringList words = QStringList{Latin1(command.name)}
                              + (command.optionsFirst ? options + arguments : arguments + options);
    return words.join(QLatin1Char(' '));
}

QString CommandHelp(const CliCommand& command)
{
    QString help = QStringLiteral("usage: configvirm-cli ") + CommandUsage(command)
                   + QStringLiteral("\n\n") + QString::fromUtf8(command.summary)
                   + QStringLiteral("\n\n");

    std::vector<HelpRow> rows;
    for (const auto& argument : command.arguments)
        rows.push_back({Latin1(argument.name), QString::fromUtf8(argument.help)});
    AppendSection(help, "arguments", rows);

    rows.clear();
    for (const auto& option : command.options)
        rows.push_back({OptionUsage(option), OptionHelp(option)});
    // The help option is listed after the declared ones, with its -h short form, though it is not
    // in command.options.
    rows.push_back({QStringLiteral("-h, ") + OptionUsage(kHelpOption), OptionHelp(kHelpOption)});
    AppendSection(help, "options", rows);

    rows.clear();
    for (const auto& status : command.exitStatuses)
        rows.push_back({QString::number(status.code), QString::fromUtf8(status.meaning)});
    AppendSection(help, "exit status", rows);
    return help;
}

QString ToolHelp()
{
    QString help =
        QStringLiteral("configvirm-cli ") + Latin1(configvirm::kVersionText)
        + QStringLiteral(" - traffic-light controller projects without a window\n\n"
                         "usage: configvirm-cli COMMAND ARGUMENTS...\n"
                         "       configvirm-cli COMMAND --help   (the command's options and exit "
                         "statuses)\n"
                         "       configvirm-cli --help-all       (every command's help)\n"
                         "       configvirm-cli --version\n\n");
    // Commands appear in registration order, each with its usage line and its summary indented
    // below it.
    for (const auto& command : RegisteredCommands())
        help += QStringLiteral("  ") + CommandUsage(command) + QStringLiteral("\n      ")
                + QString::fromUtf8(command.summary) + QLatin1Char('\n');
    help += QStringLiteral(
        "\nexit status: 0 success; 1 a file could not be read or written, or holds no complete "
        "ring image;\n"
        "2 usage error; other values as each command documents.\n");
    return help;
}

QString FullHelp()
{
    QString help = ToolHelp();
    // Each command's help is preceded by an empty line.
    for (const auto& command : RegisteredCommands())
        help += QStringLiteral("\n") + CommandHelp(command);
    return help;
}
