// configvirm-cli journal and clock against the emulator program.

// lib
#include "CliRunner.h"
#include "link/FakePeers.h"
#include "support/EmulatorProcess.h"

// Qt
#include <QFile>
#include <QTemporaryDir>

// Std
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test owns a temporary directory; most start an EmulatorProcess for the CLI to talk to,
// others a FakeUdpController in this process whose answer callback decides every reply.
class ServiceCliTest : public ::testing::Test {
protected:
    // Arguments for `command` over UDP to the given emulator's port; tests append the options.
    QStringList Run(const QString& command, const EmulatorProcess& emulator) const
    {
        return {command, u"--udp"_s, u"127.000.000.001:%1"_s.arg(emulator.port()),
                u"--local-port"_s, u"0"_s};
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The emulator writes the commands it received to this log when started with --log; a missing
    // log reads as no commands, and splitting on '\n' lets contains() match whole lines.
    QByteArrayList Commands() const
    {
        QFile log(Path("commands.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().split('\n') : QByteArrayList();
    }

    // Runs configvirm-cli against a controller played in this process, which answers while the
    // command waits.
    CliResult RunServed(const QStringList& args, FakeUdpController& controller) const
    {
        // Started without waiting for it: the loop below pumps events so the controller can reply
        // while the CLI runs.
        QProcess process;
        process.start(QStringLiteral(CONFIGVIRM_CLI_PATH),
                      args
                          + QStringList{u"--udp"_s, u"127.000.000.001:%1"_s.arg(controller.port()),
                                        u"--local-port"_s, u"0"_s});
        // Closing stdin gives the CLI end-of-file at once should it read input.
        process.closeWriteChannel();
        // Up to 3000 rounds of 10 ms, about 30 seconds, before the test gives up.
        for (int i = 0; i < 3000 && process.state() != QProcess::NotRunning; ++i)
            ProcessEventsFor(10);
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "configvirm-cli did not finish";
        const QByteArray out = process.readAllStandardOutput();
        // A crash has no meaningful exit code, so it becomes -1; stdout is kept both decoded and
        // as raw bytes.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ServiceCliTest, JournalPrintsTheRecordsAndWritesTheExport)
{
    EmulatorProcess emulator({u"--journal"_s, u"3"_s});
    const auto result =
        RunCli(Run(u"journal"_s, emulator) + QStringList{u"--out"_s, Path("j.txt")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Each of the three records is printed on its own line: date, time and text.
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"01.03.2024 08:00:00 Включение питания"_s);
    EXPECT_TRUE(result.err.contains(u"Журнал прочитан! Всего записей прочитано: 3"_s));
    QFile file(Path("j.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    // The export file ends each of the three records with CRLF, and its start is compared as raw
    // bytes, not as the UTF-8 printed on stdout.
    EXPECT_EQ(exported.count("\r\n"), 3);
    EXPECT_TRUE(exported.startsWith("01.03.2024 08:00:00 \xC2\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE5"));
}

TEST_F(ServiceCliTest, AFailedJournalReadingSaysWhatFailedAndWritesOnlyTheRecordsRead)
{
    struct Case {
        const char* name;
        int failingRecord; // 0: "event used" is refused
        int exitCode;
        QString message;
        int recordsWritten;
    };
    // First case: "event used" is refused, exit 4 and no file. Second: records 1 and 2 arrive, the
    // third get is refused, exit 5, and the file holds those two.
    const Case cases[] = {
        {"\"event used\" refused", 0, 4,
         u"Журнал не прочитан: на «event used» ДК ответил «ERROR: busy» без «SUCCESS:»."_s, -1},
        {"record 3 refused", 3, 5,
         u"Чтение остановлено на записи 3: на «event get» ДК ответил «ERROR: busy» без "
         u"«SUCCESS:». Всего записей прочитано: 2"_s,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int next = 0;
        FakeUdpController controller;
        // init resets the counter, used reports 5 records, and each get answers the next date,
        // e.g. next=1 gives "SUCCESS:01.03.2024 08:00:00 event", except the refused one.
        controller.answer = [&](const QByteArray& command) -> QByteArray {
            if (command == "event init") {
                next = 0;
                return "SUCCESS:";
            }
            if (command == "event used")
                return c.failingRecord == 0 ? "ERROR: busy" : "SUCCESS:5";
            // next + 1 is the record the coming get would read, so with failingRecord 3 the third
            // get fails after two succeed.
            if (command == "event get" && next + 1 == c.failingRecord)
                return "ERROR: busy";
            if (command == "event get")
                return "SUCCESS:0" + QByteArray::number(++next) + ".03.2024 08:00:00 event";
            return {};
        };
        const QString out = Path("j.txt");
        // Removed first so that a file left by the previous case cannot pass the checks below.
        QFile::remove(out);
        const auto result = RunServed({u"journal"_s, u"--out"_s, out}, controller);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        // Neither failure may report the reading as complete.
        EXPECT_FALSE(result.err.contains(u"Журнал прочитан!"_s));
        if (c.recordsWritten < 0) {
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        // Exactly the records read: no "NO events", no empty lines for records never read.
        EXPECT_EQ(ReadFileBytes(out), "01.03.2024 08:00:00 event\r\n02.03.2024 08:00:00 event\r\n");
        EXPECT_EQ(result.out.split(u'\n', Qt::SkipEmptyParts).size(), c.recordsWritten);
    }
}

// The answer to the second "event get" comes twice, and the copy is taken for the third: every
// request was answered, yet a record is doubled and the last one never read.
TEST_F(ServiceCliTest, ADoubledRecordFailsTheReading)
{
    int gets = 0;
    FakeUdpController controller;
    controller.answer = [&](const QByteArray& command) -> QByteArray {
        if (command == "event init")
            return "SUCCESS:";
        if (command == "event used")
            return "SUCCESS:3";
        // gets 1, 2 and 3 answer days 01, 02 and 02, since min(3, 2) is 2; used claims 3, so the
        // count is met while one record repeats.
        if (command == "event get" && ++gets <= 3)
            return "SUCCESS:0" + QByteArray::number(std::min(gets, 2)) + ".03.2024 08:00:00 event";
        if (command == "event get")
            return "SUCCESS:+++NO events";
        return {};
    };
    const auto result = RunServed({u"journal"_s}, controller);
    // Exit 5 as for a reading stopped partway, with a warning that records may be missing.
    EXPECT_EQ(result.exitCode, 5) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(u"may be missing"_s)) << result.err.toStdString();
    EXPECT_EQ(result.out.split(u'\n', Qt::SkipEmptyParts).size(), 3) << "the records are printed";
}

TEST_F(ServiceCliTest, ErasingNeedsYes)
{
    EmulatorProcess emulator({u"--journal"_s, u"3"_s, u"--log"_s, Path("commands.log")});
    // Without --yes, erasing is a usage error, and "event erase" must never reach the emulator's
    // log.
    auto result = RunCli(Run(u"journal"_s, emulator) + QStringList{u"--erase"_s});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(Commands().contains("event erase"));

    // With --yes the journal is erased: a status line on stderr, nothing on stdout.
    result = RunCli(Run(u"journal"_s, emulator) + QStringList{u"--erase"_s, u"--yes"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(u"Очистка - ОК!"_s));
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(Commands().contains("event erase"));
}

TEST_F(ServiceCliTest, ClockSetThenRead)
{
    EmulatorProcess emulator;
    auto result =
        RunCli(Run(u"clock"_s, emulator) + QStringList{u"--set"_s, u"31.12.2023-23:59:59"_s});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(u"Время установлено!!!"_s));
    // The emulator's clock keeps running after the set, so the read may already be one second
    // later, across the year boundary.
    result = RunCli(Run(u"clock"_s, emulator));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out == u"31.12.2023-23:59:59\n"_s
                || result.out == u"01.01.2024-00:00:00\n"_s)
        << result.out.toStdString();
    // "now" is accepted as a time to set.
    EXPECT_EQ(RunCli(Run(u"clock"_s, emulator) + QStringList{u"--set"_s, u"now"_s}).exitCode, 0);
}

TEST_F(ServiceCliTest, MalformedTimesAndASilentClock)
{
    EmulatorProcess emulator({u"--drop"_s, u"1"_s});
    struct Case {
        const char* time;
        const char* reason;
    };
    // Each time is refused as a usage error naming the format or year range: unpadded day and
    // month, 31 February, a space for the dash, empty, and years outside 2000..2099.
    for (const Case c : {Case{"1.3.2024-09:05:03", "DD.MM.YYYY-HH:MM:SS"},
                         {"31.02.2024-10:00:00", "DD.MM.YYYY-HH:MM:SS"},
                         {"01.03.2024 09:05:03", "DD.MM.YYYY-HH:MM:SS"},
                         {"", "DD.MM.YYYY-HH:MM:SS"},
                         {"31.12.9999-23:59:59", "2000..2099"},
                         {"01.01.0001-00:00:00", "2000..2099"},
                         {"31.12.1999-23:59:59", "2000..2099"},
                         {"01.01.2100-00:00:00", "2000..2099"}}) {
        SCOPED_TRACE(c.time);
        // fleet must give the same reason although none.csv does not exist, so the time is checked
        // whatever the fleet file holds.
        for (const QString& command : {u"clock"_s, u"fleet"_s}) {
            const QStringList args = command == u"clock"_s
                                         ? Run(u"clock"_s, emulator)
                                         : QStringList{u"fleet"_s, Path("none.csv"), u"clock"_s,
                                                       u"--local-port"_s, u"0"_s};
            const auto result = RunCli(args + QStringList{u"--set"_s, QString::fromLatin1(c.time)});
            EXPECT_EQ(result.exitCode, 2) << command.toStdString();
            EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.reason)))
                << result.err.toStdString();
        }
    }
    // Well-formed requests to this emulator exit 4 in both forms, reading and setting.
    EXPECT_EQ(RunCli(Run(u"clock"_s, emulator)).exitCode, 4);
    EXPECT_EQ(RunCli(Run(u"clock"_s, emulator) + QStringList{u"--set"_s, u"now"_s}).exitCode, 4);
}

// Whatever follows "SUCCESS:" is no time unless it reads as one: the answer is quoted, with its
// control characters escaped and a long one cut.
TEST_F(ServiceCliTest, AClockAnswerThatIsNoTimeIsQuoted)
{
    struct Case {
        QByteArray answer;
        QString shown;
    };
    // Not a time: plain text, hour 25, a valid time followed by an escape shown as \x1b, and 200
    // characters shown as the first 80 and an ellipsis.
    const Case cases[] = {
        {"SUCCESS:hello", u"\"hello\""_s},
        {"SUCCESS:31.12.2023-25:00:00", u"\"31.12.2023-25:00:00\""_s},
        {"SUCCESS:01.03.2024-09:05:03\x1b[2J", u"\"01.03.2024-09:05:03\\x1b[2J\""_s},
        {"SUCCESS:" + QByteArray(200, 'x'), u"\""_s + QString(80, u'x') + u"…\""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        FakeUdpController controller;
        // Every command gets the same answer.
        controller.answer = [&c](const QByteArray&) { return c.answer; };
        const auto result = RunServed({u"clock"_s}, controller);
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.shown)) << result.err.toStdString();
    }
    FakeUdpController controller;
    // A space after the marker and a trailing CRLF are trimmed, and the time is accepted: exit 0
    // and the time on stdout.
    controller.answer = [](const QByteArray&) {
        return QByteArray("SUCCESS: 01.03.2024-09:05:03\r\n");
    };
    const auto result = RunServed({u"clock"_s}, controller);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"01.03.2024-09:05:03\n"_s);
}
