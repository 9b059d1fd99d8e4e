/*
 * Turns the command line of dk-emulator into checked EmulatorSettings. The constructor builds a
 * QCommandLineParser from the kOptions table; Parse runs it and stops early for help, version, a
 * parser error or a positional argument, then calls Check. Check reads every option in a fixed
 * order, converting each value and testing its range, and Refuse keeps only the first message. So
 * the order of the steps in Check decides which error is reported. Check still runs to its end
 * after an error, which leaves the settings partly filled while Parse returns Outcome::Refused.
 */
#include "program/EmulatorOptions.h"

// lib
#include "qt/DecimalHostAddress.h"

// Qt
#include <QCoreApplication>
#include <QRegularExpression>

// Std
#include <cmath>
#include <limits>

namespace {

// One option of the command line; a value name makes it take a value, a fallback is its default.
struct OptionRow {
    // The long name, given on the command line as --name.
    const char* name;
    const char* description;
    const char* valueName = nullptr;
    // Used only when valueName is set; MakeOption ignores it for an option that takes no value.
    const char* fallback = nullptr;
};

// In the order the help lists them.
constexpr OptionRow kOptions[] = {
    {"bind", "UDP address to listen on, every group decimal", "ADDRESS", "127.0.0.1"},
    {"udp-port", "UDP port to listen on", "PORT", "11991"},
    {"reply-port", "UDP port the answers go to (0: the sender's port)", "PORT", "11990"},
    {"pty", "serve a pseudo-terminal and make LINK a symbolic link to it (default: no serial link)",
     "LINK"},
    {"protocol", "flash command set: ring-aware or older", "SET", "ring-aware"},
    {"rings", "4 answers \"get ver\", 1 does not", "N", "4"},
    {"journal", "event records at start", "N", "10"},
    {"flash",
     "file that keeps the flash between runs (default: none, the flash and a loaded project end "
     "with the run)",
     "FILE"},
    {"log", "file that receives every command, one per line (default: no log)", "FILE"},
    {"drop", "fraction of answers dropped", "P", "0"},
    {"corrupt", "fraction of answers with one character changed", "P", "0"},
    {"duplicate", "fraction of answers sent twice", "P", "0"},
    {"delay", "delay of every answer in milliseconds", "MS", "0"},
    {"jitter", "a random extra delay of each answer up to MS (reorders answers)", "MS", "0"},
    {"refuse", "answer command N (counted from 1) with an error, not carrying it out", "N", "0"},
    {"seed", "seed of the fault pattern", "S", "1"},
    {"baud", "pace the serial link like a wire of this baud rate", "B", "0"},
    {"clock", "the controller clock at start (default: the PC's time)", "YYYY-MM-DDTHH:MM:SS"},
    {"speed", "the controller clock runs K times faster (0 freezes it)", "K", "1"},
    {"phase-fault",
     "hold phase PHASE of every program S seconds longer, or leave it out (default: no fault)",
     "PHASE:delay=S|PHASE:skip"},
};

constexpr ValueRange kJournalRecords{0, 100000};
constexpr ValueRange kMilliseconds{0, 60000};
constexpr ValueRange kCount{0, std::numeric_limits<int>::max()};
constexpr ValueRange kPort{0, 65535};
constexpr ValueRange kBaudRate{0, 4000000};
// Phases are counted from 1 on the command line; ParsePhaseFault subtracts 1 before storing the
// phase.
constexpr ValueRange kFaultPhase{1, layout::kMaxPhases};
constexpr ValueRange kFaultDelaySeconds{1, 3600};
// Beyond this a second of the clock lasts less than a poll of the monitor needs.
constexpr double kMaxClockSpeed = 100000;

// An option without a value name becomes a plain switch. When an option has a fallback, "
// (default: X)" is appended to its description, so the help shows every default; for example,
// udp-port reads "UDP port to listen on (default: 11991)".
QCommandLineOption MakeOption(const OptionRow& row)
{
    QCommandLineOption option(QString::fromLatin1(row.name), QString::fromUtf8(row.description));
    if (row.valueName) {
        option.setValueName(QString::fromLatin1(row.valueName));
        if (row.fallback) {
            option.setDefaultValue(QString::fromLatin1(row.fallback));
            option.setDescription(
                option.description()
                + QStringLiteral(" (default: %1)").arg(QLatin1String(row.fallback)));
        }
    }
    return option;
}

// Exactly YYYY-MM-DDTHH:MM:SS within the years the controller's clock counts.
std::optional<QDateTime> ParseClockOption(const QString& text)
{
    static const QString kFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    const QDateTime time = QDateTime::fromString(text, kFormat);
    const int year = time.date().year();
    // Printing the parsed time back and comparing it with the text rejects any text that parses
    // but is not written exactly in this form. The year is tested only after validity, within the
    // years the clock counts.
    if (!time.isValid() || time.toString(kFormat) != text || year < EmulatorClock::kFirstYear
        || year > EmulatorClock::kLastYear)
        return std::nullopt;
    return time;
}

// PHASE:delay=S or PHASE:skip, the phase counted from 1 as the guide counts it.
std::optional<PhaseFault> ParsePhaseFault(const QString& text)
{
    // "3:delay=20" captures "3" and "20"; "3:skip" captures "3" and leaves the second group empty,
    // which is how skip is told apart below.
    static const QRegularExpression kForm(QStringLiteral("^(\\d+):(?:delay=(\\d+)|skip)$"));
    const QRegularExpressionMatch match = kForm.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool phaseValid = false;
    // A digit string too long for int sets phaseValid to false, so it is refused rather than
    // wrapped.
    const int phase = match.captured(1).toInt(&phaseValid);
    if (!phaseValid || !kFaultPhase.Contains(phase))
        return std::nullopt;
    // "3:skip" becomes phase 2 with skip set; the other fields keep their PhaseFault defaults.
    PhaseFault fault{.phase = phase - 1};
    if (match.captured(2).isEmpty()) {
        fault.skip = true;
        return fault;
    }
    bool delayValid = false;
    fault.delaySeconds = match.captured(2).toInt(&delayValid);
    if (!delayValid || !kFaultDelaySeconds.Contains(fault.delaySeconds))
        return std::nullopt;
    return fault;
}

} // namespace

// The help and version options are added first, so --help and --version are recognised before any
// of the table's options.
EmulatorOptions::EmulatorOptions()
{
    m_parser.setApplicationDescription(
        QStringLiteral("A stand-in for the traffic-light controller (ДК)."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    for (const OptionRow& row : kOptions)
        m_parser.addOption(MakeOption(row));
}

EmulatorOptions::Outcome EmulatorOptions::Parse(const QStringList& arguments)
{
    // Cleared so that a second call does not keep the message of the first.
    m_error.clear();
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return Outcome::Refused;
    }
    // Help and version are answered before Check runs, so a bad value elsewhere on the same line
    // does not stop them.
    if (m_parser.isSet(QStringLiteral("help")))
        return Outcome::Help;
    if (m_parser.isSet(QStringLiteral("version")))
        return Outcome::Version;
    if (!m_parser.positionalArguments().isEmpty()) {
        m_error =
            QStringLiteral("unexpected argument %1").arg(m_parser.positionalArguments().first());
        return Outcome::Refused;
    }
    Check();
    return m_error.isEmpty() ? Outcome::Run : Outcome::Refused;
}

void EmulatorOptions::ShowHelp()
{
    m_parser.showHelp(0);
}

void EmulatorOptions::ShowVersion()
{
    m_parser.showVersion();
}

void EmulatorOptions::Refuse(const QString& text)
{
    // Later messages are dropped, so the error names only the first wrong option.
    if (m_error.isEmpty())
        m_error = text;
}

// None when the option is absent from the line, even if it has a default; used for the options
// whose absence has a meaning of its own.
std::optional<QString> EmulatorOptions::Given(const char* name) const
{
    const QString option = QString::fromLatin1(name);
    return m_parser.isSet(option) ? std::optional(m_parser.value(option)) : std::nullopt;
}

int EmulatorOptions::WholeNumber(const char* name, const ValueRange& range)
{
    // value() returns the table's fallback when the option is absent, so every option read here
    // has a number to test.
    const QString text = m_parser.value(QString::fromLatin1(name));
    bool valid = false;
    const int value = text.toInt(&valid);
    // "--delay 70000" is refused with "--delay 70000 is out of range 0..60000". The value is
    // returned even when refused; for text that is not a number, toInt gives 0.
    if (!valid || !range.Contains(value))
        Refuse(QStringLiteral("--%1 %2 is out of range %3..%4")
                   .arg(QLatin1String(name), text)
                   .arg(range.low)
                   .arg(range.high));
    return value;
}

double EmulatorOptions::RealNumber(const char* name, double high)
{
    const QString text = m_parser.value(QString::fromLatin1(name));
    bool valid = false;
    const double value = text.toDouble(&valid);
    // A comparison with NaN is false, so the range test is written to let none through.
    if (!valid || !std::isfinite(value) || !(value >= 0 && value <= high))
        Refuse(QStringLiteral("--%1 %2 must be a number from 0 to %3")
                   .arg(QLatin1String(name), text)
                   .arg(high));
    return value;
}

// In the order of the messages: the first wrong option is the one reported.
void EmulatorOptions::Check()
{
    // Reset first, so nothing from an earlier Parse survives.
    EmulatorSettings& s = m_settings;
    s = {};
    const QString set = m_parser.value(QStringLiteral("protocol"));
    if (set != QLatin1String("ring-aware") && set != QLatin1String("older"))
        Refuse(QStringLiteral("--protocol must be ring-aware or older"));
    // A refused protocol still leaves RingAware here, but Parse then returns Refused, so the value
    // is never used.
    s.controller.protocol = set == QLatin1String("older") ? ControllerModel::Protocol::Older
                                                          : ControllerModel::Protocol::RingAware;
    const QString rings = m_parser.value(QStringLiteral("rings"));
    s.controller.rings = rings.toInt();
    // A string comparison, so "04" or " 4" is refused even though toInt would read it as 4.
    if (rings != QLatin1String("4") && rings != QLatin1String("1"))
        Refuse(QStringLiteral("--rings must be 4 or 1"));
    s.controller.journalRecords = WholeNumber("journal", kJournalRecords);
    s.faults.drop = RealNumber("drop", 1);
    s.faults.corrupt = RealNumber("corrupt", 1);
    s.faults.duplicate = RealNumber("duplicate", 1);
    s.faults.delayMs = WholeNumber("delay", kMilliseconds);
    s.faults.jitterMs = WholeNumber("jitter", kMilliseconds);
    s.faults.refuseCommand = WholeNumber("refuse", kCount);
    s.faults.seed = static_cast<unsigned>(WholeNumber("seed", kCount));
    // The cast cannot truncate an accepted value, because kPort caps it at 65535.
    s.udpPort = static_cast<quint16>(WholeNumber("udp-port", kPort));
    s.replyPort = static_cast<quint16>(WholeNumber("reply-port", kPort));
    s.baud = WholeNumber("baud", kBaudRate);
    const auto clock = Given("clock");
    const auto clockStart =
        clock ? ParseClockOption(*clock) : std::optional(QDateTime::currentDateTime());
    if (!clockStart)
        Refuse(QStringLiteral("--clock %1 is not a date and time YYYY-MM-DDTHH:MM:SS of the "
                              "years %2..%3")
                   .arg(*clock)
                   .arg(EmulatorClock::kFirstYear)
                   .arg(EmulatorClock::kLastYear));
    else
        s.clock = *clockStart;
    s.clockSpeed = RealNumber("speed", kMaxClockSpeed);
    // Without --phase-fault, the default PhaseFault{} is kept, which is no fault.
    if (const auto phaseFault = Given("phase-fault")) {
        const auto fault = ParsePhaseFault(*phaseFault);
        if (!fault)
            Refuse(QStringLiteral("--phase-fault %1 is not PHASE:delay=S or PHASE:skip with "
                                  "PHASE %2..%3 and S %4..%5")
                       .arg(*phaseFault)
                       .arg(kFaultPhase.low)
                       .arg(kFaultPhase.high)
                       .arg(kFaultDelaySeconds.low)
                       .arg(kFaultDelaySeconds.high));
        else
            s.phaseFault = *fault;
    }
    const QString bind = m_parser.value(QStringLiteral("bind"));
    s.bind = DecimalHostAddress(bind);
    // A null address means the text was not accepted as an address.
    if (s.bind.isNull())
        Refuse(QStringLiteral("--bind %1 is not an address").arg(bind));
    // These three options have no fallback, so each stays none when it is absent from the line.
    s.pty = Given("pty");
    s.flash = Given("flash");
    s.log = Given("log");
}
