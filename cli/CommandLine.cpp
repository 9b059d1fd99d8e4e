/*
 * Parses one subcommand's arguments against its CliCommand declaration and runs it. The
 * constructor records either a help request or the first problem found: a parser error, then a
 * wrong argument count, then a missing or out-of-range option. RunCommand turns help into the
 * command's help text and a problem into a usage error, and otherwise calls the command's run
 * function. FinishOutput maps a failed write of the standard output to kExitFileError.
 */
#include "cli/CommandLine.h"

// lib
#include "cli/CommandHelp.h"

// Qt
#include <QFileDevice>

namespace {

QString Latin1(const char* text)
{
    return QString::fromLatin1(text);
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

QCommandLineOption ParserOption(const CliOption& option)
{
    if (option.valueName == nullptr)
        return QCommandLineOption(Latin1(option.name), Utf8(option.help));
    return QCommandLineOption(Latin1(option.name), Utf8(option.help), Latin1(option.valueName));
}

QString Dashed(const CliOption& option)
{
    return QStringLiteral("--") + Latin1(option.name);
}

} // namespace

CommandLine::CommandLine(const CliCommand& command, const QStringList& args)
    : m_command(command)
{
    // In this mode text after the first positional argument stays an argument even when it starts
    // with a dash.
    if (command.optionsFirst)
        m_parser.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), Latin1(kHelpOption.name)},
                                          Utf8(kHelpOption.help)));
    for (const auto& option : command.options)
        m_parser.addOption(ParserOption(option));

    // The parser expects the program's name in front.
    if (!m_parser.parse(QStringList{QStringLiteral("configvirm-cli")} + args)) {
        m_problem = m_parser.errorText();
        return;
    }
    m_helpRequested = m_parser.isSet(Latin1(kHelpOption.name));
    // A help request skips the argument and option checks, so --help works even when required
    // arguments are missing.
    if (m_helpRequested)
        return;
    m_arguments = m_parser.positionalArguments();
    m_problem = checkArguments();
    // Only the first problem is kept: the option checks run only when the arguments are fine.
    if (m_problem.isEmpty())
        m_problem = checkOptions();
}

QString CommandLine::checkArguments() const
{
    const auto& declared = m_command.arguments;
    const bool repeated = !declared.empty() && declared.back().repeated;
    const auto given = static_cast<std::size_t>(m_arguments.size());
    // With IN OUT declared and one given, this reports missing OUT; with three given and OUT not
    // repeated, the third is unexpected. A repeated last argument accepts any surplus but still
    // needs one value.
    if (given < declared.size())
        return QStringLiteral("missing %1").arg(Latin1(declared[given].name));
    if (given > declared.size() && !repeated)
        return QStringLiteral("unexpected argument \"%1\"")
            .arg(m_arguments[static_cast<qsizetype>(declared.size())]);
    return {};
}

QString CommandLine::checkOptions() const
{
    for (const auto& option : m_command.options) {
        const QString name = Latin1(option.name);
        if (!m_parser.isSet(name)) {
            if (option.required)
                return QStringLiteral("missing %1 %2")
                    .arg(Dashed(option), Latin1(option.valueName));
            continue;
        }
        if (!option.range)
            continue;
        bool ok = false;
        const QString text = m_parser.value(name);
        const int number = text.toInt(&ok);
        // A value that is not a whole number, like 2.5, fails toInt and is reported the same way
        // as one outside the range.
        if (!ok || !option.range->Contains(number))
            return QStringLiteral("%1 %2: expected a whole number, %3")
                .arg(Dashed(option), text, QString::fromStdString(RangeText(*option.range)));
    }
    return {};
}

bool CommandLine::isSet(const char* option) const
{
    return m_parser.isSet(Latin1(option));
}

QString CommandLine::value(const char* option) const
{
    return m_parser.value(Latin1(option));
}

QStringList CommandLine::values(const char* option) const
{
    return m_parser.values(Latin1(option));
}

int CommandLine::number(const char* option, int fallback) const
{
    // An unset option yields fallback; ranged options were already checked in the constructor.
    return isSet(option) ? value(option).toInt() : fallback;
}

int CommandLine::usageError(const QString& reason, QTextStream& err) const
{
    err << "configvirm-cli: " << m_command.name << ": " << reason << Qt::endl
        << "configvirm-cli: usage: configvirm-cli " << CommandUsage(m_command)
        << " (configvirm-cli " << m_command.name << " --help explains)" << Qt::endl;
    return kExitUsage;
}

int RunCommand(const CliCommand& command, const QStringList& args, QTextStream& out,
               QTextStream& err)
{
    const CommandLine line(command, args);
    if (line.helpRequested()) {
        out << CommandHelp(command);
        out.flush();
        return kExitOk;
    }
    if (!line.problem().isEmpty())
        return line.usageError(line.problem(), err);
    return command.run(line, out, err);
}

int FinishOutput(QTextStream& out, QTextStream& err, int status)
{
    out.flush();
    // Flushing first makes a write failure show in the stream status; a failed write turns any
    // status into kExitFileError.
    if (out.status() == QTextStream::Ok)
        return status;
    // The device's own error text is used when the stream writes to a file device, a generic one
    // otherwise.
    const auto* device = qobject_cast<const QFileDevice*>(out.device());
    err << "configvirm-cli: the standard output could not be written: "
        << (device ? device->errorString() : QStringLiteral("write error")) << Qt::endl;
    return kExitFileError;
}
