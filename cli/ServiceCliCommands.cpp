// The controller's journal and clock, with the engines of the controller window's service tabs.

// lib
#include "cli/ClockOption.h"
#include "cli/CommandLine.h"
#include "cli/LinkOptions.h"
#include "controller/PinnedPortLink.h"
#include "controller/ShownText.h"
#include "qt/ClockText.h"
#include "qt/Cp1251.h"
#include "service/JournalFile.h"
#include "service/JournalReader.h"
#include "service/ServiceCommands.h"

// Qt
#include <QEventLoop>

// Std
#include <optional>

namespace {

int RunJournal(const CommandLine& line, QTextStream& out, QTextStream& err);
int RunClock(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kJournal{
    .name = "journal",
    .summary = "reads the journal as \"Считать журнал\" does and prints one record per line; "
               "--out also writes what \"Экспорт\" writes; --erase --yes erases it as "
               "\"Очистить\" does and reads it again",
    .options = WithLinkOptions(
        {{.name = "out",
          .valueName = "FILE",
          .help = "also write the records read as \"Экспорт\" writes jor.txt: each record's bytes "
                  "unchanged, CR LF after each"},
         {.name = "erase", .help = "erase the journal first (needs --yes)"},
         {.name = "yes", .help = "answer Yes to \"Стирание журнала!!! Продолжить?\""}}),
    .exitStatuses = {{kExitOk, "the reading ended at the end marker or the count"},
                     {kExitFileError,
                      "the link cannot be opened, port P is taken or FILE cannot be written"},
                     {kExitUsage, "usage error, or --erase without --yes (nothing is sent)"},
                     {kExitNoSuccess,
                      "\"event init\", \"event used\" or \"event erase\" got no \"SUCCESS:\""},
                     {kExitTransferFailed,
                      "a record request failed, \"event used\" was not a number, or a record "
                      "may be missing or doubled (an answer lost or come twice); the records "
                      "read so far are still printed and written"}},
    .run = &RunJournal};
const CliCommand kClock{
    .name = "clock",
    .summary = "prints the controller's time, or sets it to the PC's local time or to the time "
               "given",
    .options = WithLinkOptions({{.name = "set",
                                 .valueName = "now|DD.MM.YYYY-HH:MM:SS",
                                 .help = "set the clock: now is the PC's local time"}}),
    .exitStatuses = {{kExitOk, "the answer carried \"SUCCESS:\""},
                     {kExitFileError, "the link cannot be opened or port P is taken"},
                     {kExitUsage,
                      "usage error, or a time malformed, one that does not exist or one outside "
                      "the years 2000..2099 that the controller's clock keeps"},
                     {kExitNoSuccess,
                      "no answer carried \"SUCCESS:\", or the clock read answered something else "
                      "than a date and time (quoted on stderr)"}},
    .run = &RunClock};
const CommandRegistration kRegisterJournal(kJournal);
const CommandRegistration kRegisterClock(kClock);

// The controller window's status line on stderr; its one question answered by --yes.
class StderrFrame final : public ServiceFrame {
public:
    // The frame keeps a reference to err, so it must not outlive that stream. Every question gets
    // the answer fixed here.
    StderrFrame(QTextStream& err, bool answerYes)
        : m_err(err),
          m_answerYes(answerYes)
    {
    }

    // The command line has no monitor, so stopping it does nothing.
    void StopMonitor() override {}
    // Empty status texts are skipped, so clearing the status line prints no blank line on stderr.
    void SetStatusLine(const QString& text) override
    {
        if (!text.isEmpty())
            m_err << text << Qt::endl;
    }
    // The question and title are ignored. RunJournal passes true only when --erase came with
    // --yes, and RunClock always passes false.
    bool Confirm(const QString&, const QString&) override { return m_answerYes; }

private:
    QTextStream& m_err;
    bool m_answerYes;
};

// Prepares the transport and opens the link once, so that a port that cannot be opened ends the
// command before any engine runs. Returns kExitOk or the exit status.
int OpenCliLink(CommandTransport& transport, PinnedPortLink& link, const LinkOptions& options,
                QTextStream& err)
{
    // PrepareCliLink prints its own reasons; a failure to open the link returns kExitFileError.
    if (const int status = PrepareCliLink(transport, options, err); status != kExitOk)
        return status;
    return link.OpenLink() ? kExitOk : kExitFileError;
}

// Maps the reader's outcome to the exit status. The end marker, the count or an empty journal give
// kExitOk. An init or used failure gives kExitNoSuccess, a link failure gives kExitFileError, and
// any other outcome gives kExitTransferFailed.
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

int RunJournal(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const auto options = ReadLinkOptions(line, err);
    if (!options)
        return kExitUsage;
    // Both option checks come before the link is opened, so a wrong combination sends nothing to
    // the controller.
    const bool erase = line.optionSet("erase");
    if (line.optionSet("yes") && !erase)
        return line.usageError(QStringLiteral("--yes goes with --erase"), err);
    if (erase && !line.optionSet("yes"))
        return line.usageError(QStringLiteral("erasing the journal needs --yes; nothing was sent"),
                               err);
    CommandTransport transport(options->localPort);
    PinnedPortLink link(transport, options->serial);
    if (const int status = OpenCliLink(transport, link, *options, err); status != kExitOk)
        return status;

    StderrFrame frame(err, erase);
    JournalReader reader(link, frame);
    QEventLoop loop;
    // The loop runs only while the reader is still busy. A reading that finishes within the call
    // itself therefore does not leave exec waiting for a signal already emitted, since quit before
    // exec has no effect.
    QObject::connect(&reader, &JournalReader::finished, &loop, &QEventLoop::quit);
    if (erase) {
        // A failed erase ends the command at once, without printing or writing any records.
        if (!reader.EraseJournal())
            return kExitNoSuccess;
    } else {
        reader.ReadJournal();
    }
    if (reader.busy())
        loop.exec();
    link.CloseSerialPort();

    // The records read so far are printed whatever the outcome, so a partial reading still shows.
    const std::vector<QByteArray> records = reader.readRecords();
    for (const QByteArray& bytes : records) {
        // A record read over the serial link keeps the carriage return of its line.
        QString record = FromCp1251(bytes);
        if (record.endsWith(QLatin1Char('\r')))
            record.chop(1);
        out << record << '\n';
    }
    out.flush();
    const int status = JournalExitStatus(reader.outcome());
    // The file is written only when the journal was actually read, in full or in part. A link or
    // init failure never produces a file.
    const bool journalRead = status == kExitOk || status == kExitTransferFailed;
    QString error;
    const QString outPath = line.optionText("out");
    // A write failure overrides every other status with kExitFileError, after the records have
    // been printed.
    if (line.optionSet("out") && journalRead && !WriteJournalFile(outPath, records, &error)) {
        err << "configvirm-cli: " << outPath << ": " << error << Qt::endl;
        return kExitFileError;
    }
    // A journal with a hole or a doubled record is no journal read, though every request got an
    // answer: the records are printed and written, and the reading fails.
    const int maybeMissing = reader.recordsMaybeMissing() + reader.recordsMaybeDoubled();
    // For example, 2 possibly missing and 1 doubled print "3 record(s) may be missing" and give
    // kExitTransferFailed. This applies only when the status would otherwise be kExitOk.
    if (status == kExitOk && maybeMissing > 0) {
        err << "configvirm-cli: " << maybeMissing
            << " record(s) may be missing: an answer was lost, or came twice, after the "
               "controller had moved on"
            << Qt::endl;
        return kExitTransferFailed;
    }
    return status;
}

int RunClock(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const auto options = ReadLinkOptions(line, err);
    if (!options)
        return kExitUsage;
    // An empty time means the clock is read, not set.
    std::optional<QDateTime> time;
    const QString set = line.optionText("set");
    // "now" takes the PC's local time. Any other --set value goes to ClockOptionTime, which
    // reports its own usage error when it returns nothing.
    if (set == QLatin1String("now"))
        time = QDateTime::currentDateTime();
    else if (line.optionSet("set") && !(time = ClockOptionTime(line, err)))
        return kExitUsage;
    CommandTransport transport(options->localPort);
    PinnedPortLink link(transport, options->serial);
    if (const int status = OpenCliLink(transport, link, *options, err); status != kExitOk)
        return status;

    // Setting or reading the clock asks nothing, so the frame answers No.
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
    // Only a date and time is the controller's time: anything else is told as the answer it is.
    const QString answer = FromCp1251(result.answer).trimmed();
    // A successful answer that does not parse as the clock text is quoted through ShownAnswer on
    // stderr and gives kExitNoSuccess.
    if (!ParseClockText(answer)) {
        err << "configvirm-cli: the answer is no date and time DD.MM.YYYY-HH:MM:SS: \""
            << ShownAnswer(answer) << '"' << Qt::endl;
        return kExitNoSuccess;
    }
    out << answer << Qt::endl;
    return kExitOk;
}

} // namespace
