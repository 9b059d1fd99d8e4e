// The command line of dk-emulator, read without starting the controller.

// lib
#include "program/EmulatorOptions.h"

// Std
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the list that Parse takes. The program name comes first, in the place argv[0] holds, and
// each word follows it, converted from UTF-8. For example, CommandLine({"--rings", "1"}) gives
// three entries: dk-emulator, --rings and 1. With no words the list holds only the program name.
QStringList CommandLine(std::initializer_list<const char*> words)
{
    QStringList line{u"dk-emulator"_s};
    for (const char* word : words)
        line << QString::fromUtf8(word);
    return line;
}

// Builds the whole refusal text for a --phase-fault value, so each bad-value case only states the
// value. For example, PhaseFaultRefusal("0:skip") gives "--phase-fault 0:skip is not PHASE:delay=S
// or PHASE:skip with PHASE 1..32 and S 1..3600".
std::string PhaseFaultRefusal(const std::string& value)
{
    return "--phase-fault " + value
           + " is not PHASE:delay=S or PHASE:skip with PHASE 1..32 and S 1..3600";
}

// Every setting of `actual` is the one of `expected`.
void ExpectSettings(const EmulatorSettings& actual, const EmulatorSettings& expected)
{
    // Each field has its own EXPECT_EQ, so a failure names the field that differs and the
    // remaining fields are still checked. A field added to EmulatorSettings needs its own line
    // here, or no test compares it.
    EXPECT_EQ(actual.bind, expected.bind);
    EXPECT_EQ(actual.udpPort, expected.udpPort);
    EXPECT_EQ(actual.replyPort, expected.replyPort);
    EXPECT_EQ(actual.pty, expected.pty);
    EXPECT_EQ(actual.flash, expected.flash);
    EXPECT_EQ(actual.log, expected.log);
    EXPECT_EQ(actual.controller.protocol, expected.controller.protocol);
    EXPECT_EQ(actual.controller.rings, expected.controller.rings);
    EXPECT_EQ(actual.controller.journalRecords, expected.controller.journalRecords);
    EXPECT_EQ(actual.faults.drop, expected.faults.drop);
    EXPECT_EQ(actual.faults.corrupt, expected.faults.corrupt);
    EXPECT_EQ(actual.faults.duplicate, expected.faults.duplicate);
    EXPECT_EQ(actual.faults.delayMs, expected.faults.delayMs);
    EXPECT_EQ(actual.faults.jitterMs, expected.faults.jitterMs);
    EXPECT_EQ(actual.faults.refuseCommand, expected.faults.refuseCommand);
    EXPECT_EQ(actual.faults.seed, expected.faults.seed);
    EXPECT_EQ(actual.baud, expected.baud);
    EXPECT_EQ(actual.clock, expected.clock);
    EXPECT_EQ(actual.clockSpeed, expected.clockSpeed);
    EXPECT_EQ(actual.phaseFault, expected.phaseFault);
}

TEST(EmulatorOptions, WithoutOptionsEveryDefaultHolds)
{
    EmulatorOptions options;
    // This is read before Parse, and the second read comes after it. The default clock is the
    // current time, so it can only be bracketed between these two reads.
    const QDateTime before = QDateTime::currentDateTime();
    // ASSERT stops the test on a refusal, since the settings would then mean nothing. The streamed
    // error() shows why Parse refused.
    ASSERT_EQ(options.Parse(CommandLine({})), EmulatorOptions::Outcome::Run)
        << options.error().toStdString();
    const EmulatorSettings& s = options.settings();
    // The PC's time when nothing else is said.
    EXPECT_GE(s.clock, before);
    EXPECT_LE(s.clock, QDateTime::currentDateTime());

    EmulatorSettings expected;
    expected.bind = QHostAddress(u"127.0.0.1"_s);
    expected.udpPort = 11991;
    expected.replyPort = 11990;
    expected.controller = {ControllerModel::Protocol::RingAware, 4, 10};
    // Members left out of a designated initializer take their default values, so duplicate,
    // jitterMs and refuseCommand are expected at their defaults.
    expected.faults = {.drop = 0, .corrupt = 0, .delayMs = 0, .seed = 1};
    // Copies the measured clock, so only the bracketing above decides that field.
    expected.clock = s.clock;
    expected.clockSpeed = 1;
    ExpectSettings(s, expected);
}

TEST(EmulatorOptions, EveryOptionReachesItsSetting)
{
    EmulatorOptions options;
    // Several values sit exactly on the bounds checked further down: --udp-port 0, --journal 0,
    // --reply-port 65535, --refuse 2147483647, --baud 4000000 and --speed 100000. The --clock
    // value is in 2099, the last year the messages below allow.
    ASSERT_EQ(options.Parse(CommandLine({"--bind",        "010.000.000.001",
                                         "--udp-port",    "0",
                                         "--reply-port",  "65535",
                                         "--pty",         "/tmp/ttyDK",
                                         "--protocol",    "older",
                                         "--rings",       "1",
                                         "--journal",     "0",
                                         "--flash",       "flash.bin",
                                         "--log",         "commands.log",
                                         "--drop",        "0.25",
                                         "--corrupt",     "1",
                                         "--duplicate",   "0.5",
                                         "--delay",       "60000",
                                         "--jitter",      "7",
                                         "--refuse",      "2147483647",
                                         "--seed",        "42",
                                         "--baud",        "4000000",
                                         "--clock",       "2099-12-31T23:59:59",
                                         "--speed",       "100000",
                                         "--phase-fault", "32:delay=3600"})),
              EmulatorOptions::Outcome::Run)
        << options.error().toStdString();
    EmulatorSettings expected;
    expected.bind = QHostAddress(u"10.0.0.1"_s); // every group is decimal
    expected.udpPort = 0;
    expected.replyPort = 65535;
    expected.pty = u"/tmp/ttyDK"_s;
    expected.flash = u"flash.bin"_s;
    expected.log = u"commands.log"_s;
    // Older protocol with 1 ring is the non-default answer for each of the two options that accept
    // only two words.
    expected.controller = {ControllerModel::Protocol::Older, 1, 0};
    // C++20 requires designated initializers to follow declaration order, so this order mirrors
    // the faults struct.
    expected.faults = {.drop = 0.25,
                       .corrupt = 1,
                       .delayMs = 60000,
                       .seed = 42,
                       .duplicate = 0.5,
                       .jitterMs = 7,
                       .refuseCommand = 2147483647};
    expected.baud = 4000000;
    expected.clock = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
    expected.clockSpeed = 100000;
    // Phases are stored from zero: "32:delay=3600" becomes phase 31, the highest, with the longest
    // delay.
    expected.phaseFault = {.phase = 31, .delaySeconds = 3600};
    ExpectSettings(options.settings(), expected);
}

// The number before the colon is one more than the stored phase. The whole PhaseFault is compared,
// so a skip case also needs delaySeconds at its default, and a delay case needs skip unset.
TEST(EmulatorOptions, APhaseFaultNamesItsPhaseFromOne)
{
    const struct {
        const char* value;
        PhaseFault fault;
    } cases[] = {
        {"1:delay=1", {.phase = 0, .delaySeconds = 1}},
        {"2:delay=5", {.phase = 1, .delaySeconds = 5}},
        {"3:skip", {.phase = 2, .skip = true}},
        {"32:skip", {.phase = 31, .skip = true}},
    };
    for (const auto& c : cases) {
        // Adds the value to any failure message, because every iteration's assertions read alike.
        SCOPED_TRACE(c.value);
        // A fresh parser for each case keeps settings or an error from an earlier parse from
        // carrying over.
        EmulatorOptions options;
        ASSERT_EQ(options.Parse(CommandLine({"--phase-fault", c.value})),
                  EmulatorOptions::Outcome::Run)
            << options.error().toStdString();
        EXPECT_EQ(options.settings().phaseFault, c.fault);
    }
}

// For each numeric option, both bounds parse and one step past either bound is refused. For
// example, --udp-port 65536 gives "--udp-port 65536 is out of range 0..65535". The value past the
// top for --refuse and --seed is 2147483648, one more than the largest 32-bit int.
TEST(EmulatorOptions, EachBoundIsInsideAndOneBeyondIsRefusedWithItsRange)
{
    const struct {
        const char* option;
        const char* low;
        const char* high;
        const char* belowLow;
        const char* aboveHigh;
        const char* range;
    } cases[] = {
        {"--journal", "0", "100000", "-1", "100001", "0..100000"},
        {"--delay", "0", "60000", "-1", "60001", "0..60000"},
        {"--jitter", "0", "60000", "-1", "60001", "0..60000"},
        {"--refuse", "0", "2147483647", "-1", "2147483648", "0..2147483647"},
        {"--seed", "0", "2147483647", "-1", "2147483648", "0..2147483647"},
        {"--udp-port", "0", "65535", "-1", "65536", "0..65535"},
        {"--reply-port", "0", "65535", "-1", "65536", "0..65535"},
        {"--baud", "0", "4000000", "-1", "4000001", "0..4000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        for (const char* inside : {c.low, c.high}) {
            EmulatorOptions options;
            // EXPECT rather than ASSERT, so a failing bound still lets the other bounds and
            // options run.
            EXPECT_EQ(options.Parse(CommandLine({c.option, inside})), EmulatorOptions::Outcome::Run)
                << inside << ": " << options.error().toStdString();
        }
        for (const char* outside : {c.belowLow, c.aboveHigh}) {
            EmulatorOptions options;
            EXPECT_EQ(options.Parse(CommandLine({c.option, outside})),
                      EmulatorOptions::Outcome::Refused);
            // arg() fills %1, %2 and %3 in order with the option, the rejected value and the range
            // from the case row.
            EXPECT_EQ(options.error(),
                      u"%1 %2 is out of range %3"_s.arg(QString::fromLatin1(c.option),
                                                        QString::fromLatin1(outside),
                                                        QString::fromLatin1(c.range)));
        }
    }
}

// Each case must return Refused with exactly this text. "--rings 04" is refused although it equals
// 4 as a number. "ten" for --journal gets the range message, not a separate one. nan, inf and
// 100000.5 fail the number checks. A date that does not exist, a trailing Z and the year 1999 all
// fail --clock.
TEST(EmulatorOptions, BadValuesAreRefusedWithTheFirstOnesMessage)
{
    const struct {
        std::initializer_list<const char*> words;
        std::string message;
    } cases[] = {
        {{"--protocol", "newest"}, "--protocol must be ring-aware or older"},
        {{"--rings", "2"}, "--rings must be 4 or 1"},
        {{"--rings", "04"}, "--rings must be 4 or 1"},
        {{"--journal", "ten"}, "--journal ten is out of range 0..100000"},
        {{"--drop", "1.5"}, "--drop 1.5 must be a number from 0 to 1"},
        {{"--drop", "nan"}, "--drop nan must be a number from 0 to 1"},
        {{"--corrupt", "inf"}, "--corrupt inf must be a number from 0 to 1"},
        {{"--duplicate", "-0.5"}, "--duplicate -0.5 must be a number from 0 to 1"},
        {{"--speed", "fast"}, "--speed fast must be a number from 0 to 100000"},
        {{"--speed", "100000.5"}, "--speed 100000.5 must be a number from 0 to 100000"},
        {{"--clock", "2024-02-30T10:00:00"},
         "--clock 2024-02-30T10:00:00 is not a date and time YYYY-MM-DDTHH:MM:SS of the years "
         "2000..2099"},
        {{"--clock", "2024-02-03T10:11:12Z"},
         "--clock 2024-02-03T10:11:12Z is not a date and time YYYY-MM-DDTHH:MM:SS of the years "
         "2000..2099"},
        {{"--clock", "1999-12-31T23:59:59"},
         "--clock 1999-12-31T23:59:59 is not a date and time YYYY-MM-DDTHH:MM:SS of the years "
         "2000..2099"},
        {{"--bind", "127.0.1"}, "--bind 127.0.1 is not an address"},
        {{"--phase-fault", "0:skip"}, PhaseFaultRefusal("0:skip")},
        {{"--phase-fault", "33:skip"}, PhaseFaultRefusal("33:skip")},
        {{"--phase-fault", "2:delay=0"}, PhaseFaultRefusal("2:delay=0")},
        {{"--phase-fault", "2:delay=3601"}, PhaseFaultRefusal("2:delay=3601")},
        {{"--phase-fault", "2:delay=99999999999"}, PhaseFaultRefusal("2:delay=99999999999")},
        {{"--phase-fault", "2:delay=-1"}, PhaseFaultRefusal("2:delay=-1")},
        {{"--phase-fault", "2:delay="}, PhaseFaultRefusal("2:delay=")},
        {{"--phase-fault", "2"}, PhaseFaultRefusal("2")},
        {{"--phase-fault", "2:skip:delay=3"}, PhaseFaultRefusal("2:skip:delay=3")},
        {{"--phase-fault", "1:2:skip"}, PhaseFaultRefusal("1:2:skip")},
        {{"--phase-fault", "2:hold"}, PhaseFaultRefusal("2:hold")},
        {{"--no-such-option"}, "Unknown option 'no-such-option'."},
        {{"--udp-port"}, "Missing value after '--udp-port'."},
        {{"extra"}, "unexpected argument extra"},
        // Several wrong options: the message names the first in the order of the checks.
        {{"--bind", "x", "--speed", "-1", "--rings", "3"}, "--rings must be 4 or 1"},
        {{"--bind", "x", "--speed", "-1"}, "--speed -1 must be a number from 0 to 100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EmulatorOptions options;
        // The two several-option cases fix the checking order. --rings is reported before --speed,
        // and --speed before --bind, whatever their places on the line.
        EXPECT_EQ(options.Parse(CommandLine(c.words)), EmulatorOptions::Outcome::Refused);
        EXPECT_EQ(options.error().toStdString(), c.message);
    }
}

// Help and Version are returned even when later words would be refused, such as --rings 3 or a
// stray argument. When both --help and --version are given, Help wins.
TEST(EmulatorOptions, HelpAndVersionComeBeforeAnyCheck)
{
    const struct {
        std::initializer_list<const char*> words;
        EmulatorOptions::Outcome outcome;
    } cases[] = {
        {{"--help"}, EmulatorOptions::Outcome::Help},
        {{"-h", "--rings", "3"}, EmulatorOptions::Outcome::Help},
        {{"--version", "extra"}, EmulatorOptions::Outcome::Version},
        {{"--help", "--version"}, EmulatorOptions::Outcome::Help},
    };
    for (const auto& c : cases) {
        EmulatorOptions options;
        // Only the outcome is compared; the printed help or version text is not checked here.
        EXPECT_EQ(options.Parse(CommandLine(c.words)), c.outcome);
    }
}

} // namespace
