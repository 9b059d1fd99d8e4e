// The controller's journal and clock, with the engines of the controller window's service tabs.

// lib
#include "cli/Command.h"
#include "cli/LinkOptions.h"
#include "link/Cp1251.h"
#include "link/PinnedPortLink.h"
#include "service/ClockText.h"
#include "service/JournalFile.h"
#include "service/JournalReader.h"
#include "service/ServiceCommands.h"

// Qt
#include <QEventLoop>

// Std
#include <optional>

namespace {

int RunJournal(const QStringList& args, QTextStream& out, QTextStream& err);
int RunClock(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kJournal{
    "journal",
    "[--udp HOST:PORT] [--serial DEVICE] [--local-port P] [--out FILE] | --erase ... --yes",
    "reads the journal as \"Считать журнал\" does and prints one record per line; --out also "
    "writes what \"Экспорт\" writes; --erase --yes erases it as \"Очистить\" does; exit 4 when "
    "\"event init\", \"event used\" or the erase got no \"SUCCESS:\", 5 when a record request "
    "failed",
    &RunJournal};
const CliCommand kClock{
    "clock", "[--udp HOST:PORT] [--serial DEVICE] [--local-port P] [--set now|DD.MM.YYYY-HH:MM:SS]",
    "prints the controller's time, or sets it to the PC's local time (now) or to the time given; "
    "exit 4 without \"SUCCESS:\", 2 for a malformed time",
    &RunClock};
const CommandRegistration kRegisterJournal(kJournal);
const CommandRegistration kRegisterClock(kClock);

// The controller window's status line on stderr; its one question answered by --yes.
class StderrFrame final : public ServiceFrame {
public:
    StderrFrame(QTextStream& err, bool answerYes)
        : m_err(err),
          m_answerYes(answerYes)
    {
    }

    void StopMonitor() override {}
    void SetStatusLine(const QString& text) override
    {
        if (!text.isEmpty())
            m_err << text << Qt::endl;
    }
    bool Confirm(const QString&, const QString&) override { return m_answerYes; }
    void AddConsoleLine(const QString&) override {}

private:
    QTextStream& m_err;
    bool m_answerYes;
};

struct ServiceOptions {
    LinkOptions link;
    QString out;
    std::optional<QString> set;
    bool erase = false;
    bool yes = false;
};

// The link options and the command's own options, in any order; --erase and --yes take no value.
std::optional<ServiceOptions> ParseOptions(const QStringList& args, const QStringList& allowed)
{
    ServiceOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool isAllowed = allowed.contains(arg);
        if (isAllowed && arg == QLatin1String("--erase")) {
            options.erase = true;
            continue;
        }
        if (isAllowed && arg == QLatin1String("--yes")) {
            options.yes = true;
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const QString value = args[++i];
        bool ok = true;
        if (isAllowed && arg == QLatin1String("--out"))
            options.out = value;
        else if (isAllowed && arg == QLatin1String("--set"))
            options.set = value;
        else if (!ReadLinkOption(arg, value, options.link, ok) || !ok)
            return std::nullopt;
    }
    if (!LinkOptionsValid(options.link))
        return std::nullopt;
    return options;
}

// Prepares the transport and opens the link once, so that a port that cannot be opened ends the
// command before any engine runs. Returns kExitOk or the exit status.
int OpenCliLink(CommandTransport& transport, PinnedPortLink& link, const LinkOptions& options,
                QTextStream& err)
{
    if (const int status = PrepareCliLink(transport, options, err); status != kExitOk)
        return status;
    return link.OpenLink() ? kExitOk : kExitFileError;
}

int JournalExitStatus(JournalReader::Outcome outcome)
{
    using Outcome = JournalReader::Outcome;
    switch (outcome) {
    case Outcome::EndMarker:
    case Outcome::CountReached:
    case Outcome::Empty:
        return kExitOk;
    case Outcome::InitFailed:
    case Outcome::UsedFailed:
        return kExitNoSuccess;
    case Outcome::LinkFailed:
        return kExitFileError;
    default:
        return kExitTransferFailed;
    }
}

int RunJournal(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = ParseOptions(
        args, {QStringLiteral("--erase"), QStringLiteral("--yes"), QStringLiteral("--out")});
    if (!options || (options->yes && !options->erase))
        return UsageError(kJournal, err);
    if (options->erase && !options->yes) {
        err << "configvirm-cli: erasing the journal needs --yes; nothing was sent" << Qt::endl;
        return kExitUsage;
    }
    CommandTransport transport(options->link.localPort);
    PinnedPortLink link(transport, options->link.serial);
    if (const int status = OpenCliLink(transport, link, options->link, err); status != kExitOk)
        return status;

    StderrFrame frame(err, options->yes);
    JournalReader reader(link, frame);
    QEventLoop loop;
    QObject::connect(&reader, &JournalReader::finished, &loop, &QEventLoop::quit);
    if (options->erase) {
        if (!reader.EraseJournal())
            return kExitNoSuccess;
    } else {
        reader.ReadJournal();
    }
    if (reader.busy())
        loop.exec();
    link.CloseSerialPort();

    for (int row = 0; row < reader.recordsRead(); ++row) {
        // A record read over the serial link keeps the carriage return of its line.
        QString record = FromCp1251(reader.grid().record(row));
        if (record.endsWith(QLatin1Char('\r')))
            record.chop(1);
        out << record << '\n';
    }
    out.flush();
    const int status = JournalExitStatus(reader.outcome());
    const bool journalRead = status == kExitOk || status == kExitTransferFailed;
    QString error;
    if (!options->out.isEmpty() && journalRead
        && !WriteJournalFile(options->out, reader.grid().records(), &error)) {
        err << "configvirm-cli: " << options->out << ": " << error << Qt::endl;
        return kExitFileError;
    }
    return status;
}

int RunClock(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = ParseOptions(args, {QStringLiteral("--set")});
    if (!options)
        return UsageError(kClock, err);
    std::optional<QDateTime> time;
    if (options->set == QLatin1String("now"))
        time = QDateTime::currentDateTime();
    else if (options->set && !(time = ParseClockText(*options->set))) {
        err << "configvirm-cli: --set " << *options->set
            << ": expected now or DD.MM.YYYY-HH:MM:SS, a date and time that exist" << Qt::endl;
        return kExitUsage;
    }
    CommandTransport transport(options->link.localPort);
    PinnedPortLink link(transport, options->link.serial);
    if (const int status = OpenCliLink(transport, link, options->link, err); status != kExitOk)
        return status;

    StderrFrame frame(err, false);
    ServiceCommands commands(link, frame);
    if (time)
        return commands.SetClock(*time) == CommandOutcome::Succeeded ? kExitOk : kExitNoSuccess;
    const auto result = commands.ReadClock();
    link.CloseSerialPort();
    if (result.outcome != CommandOutcome::Succeeded) {
        err << "configvirm-cli: no answer with \"SUCCESS:\"" << Qt::endl;
        return kExitNoSuccess;
    }
    out << FromCp1251(result.answer).trimmed() << Qt::endl;
    return kExitOk;
}

} // namespace
