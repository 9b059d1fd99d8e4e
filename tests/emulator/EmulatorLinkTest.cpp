// The configurator's transport against the emulator, over loopback UDP and a pseudo-terminal.

// lib
#include "controller/CommandTransport.h"
#include "frontends/PtyFrontEnd.h"
#include "frontends/UdpFrontEnd.h"
#include "link/FakePeers.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"
#include "support/EmulatorProcess.h"

// Qt
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

// Std
#include <fcntl.h>
#include <unistd.h>

namespace {

enum class Link { Udp, Serial };

// Each test gets a transport whose configuration file lives in its own temporary directory. The
// front ends are declared last, so they are destroyed before the model and the faults they are
// built with, and the directory goes last.
class EmulatorLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        transport =
            std::make_unique<CommandTransport>(0, dir.filePath(QStringLiteral("config.str")));
        ASSERT_TRUE(transport->StartUdp());
    }

    // Starts the emulator's side of the link and points the transport at it.
    void start(Link link, FaultInjector::Settings faultSettings = {}, int baud = 0)
    {
        // The settings are replaced before a front end is built, so the front end answers with
        // these faults.
        faults = FaultInjector(faultSettings);
        QString error;
        if (link == Link::Udp) {
            // The front end answers to the transport's receive port. Binding to port 0 picks a
            // free port, which localPort then reports for the transport's destination.
            udp = std::make_unique<UdpFrontEnd>(model, faults, transport->receivePort());
            ASSERT_TRUE(udp->Bind(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
            transport->setActiveLinkUdp(true);
            ASSERT_TRUE(
                transport->SetUdpDestination(QStringLiteral("127.000.000.001"), udp->localPort()));
            return;
        }
        // A baud of 0 is the default used by most tests; the front end opens the link at a path in
        // the temporary directory, and the transport opens the same path.
        pty = std::make_unique<PtyFrontEnd>(model, faults, baud);
        ASSERT_TRUE(pty->Open(dir.filePath(QStringLiteral("ttyDK")), &error))
            << error.toStdString();
        transport->setActiveLinkUdp(false);
        ASSERT_TRUE(transport->OpenLink(dir.filePath(QStringLiteral("ttyDK"))));
    }

    // Counts the single sends that succeeded out of the given number.
    int successes(const QByteArray& command, int times)
    {
        int n = 0;
        for (int i = 0; i < times; ++i)
            n += transport->SendCommand(command) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    // Four rings and a three-record journal.
    ControllerModel model{{ControllerModel::Protocol::RingAware, 4, 3}};
    FaultInjector faults;
    std::unique_ptr<CommandTransport> transport;
    std::unique_ptr<UdpFrontEnd> udp;
    std::unique_ptr<PtyFrontEnd> pty;
};

// What differs between the two links; every case below runs over both.
struct LinkCase {
    Link link;
    const char* name;
    QByteArray lineEnd; // a serial answer keeps its carriage return
    int waitMs; // the ordinary wait for an answer
};

// The ordinary wait is the link's number of steps times the step length.
const LinkCase kLinks[] = {
    {Link::Udp, "Udp", "", CommandTransport::kUdpSteps* CommandTransport::kStepMs},
    {Link::Serial, "Serial", "\r", CommandTransport::kSerialSteps* CommandTransport::kStepMs},
};

class EachLinkTest : public EmulatorLinkTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    void start(FaultInjector::Settings faultSettings = {})
    {
        EmulatorLinkTest::start(GetParam().link, faultSettings);
    }
};

TEST_P(EachLinkTest, PacketsRoundTripAndFieldsIgnoreTheLineEnd)
{
    start();
    // 512 bytes of data are 1024 hex digits. A write answers with an empty body, and a read
    // answers with the digits, each followed by the link's line end.
    const QByteArray hex = QByteArray(512, '\x3C').toHex().toUpper();
    ASSERT_TRUE(transport->SendCommandRetry("proj_flashwr 2A80 512 " + hex, 1));
    EXPECT_EQ(transport->answerText(), GetParam().lineEnd);
    ASSERT_TRUE(transport->SendCommandRetry("proj_flashrd 2A80 512", 1));
    EXPECT_EQ(transport->answerText(), hex + GetParam().lineEnd);
    EXPECT_FALSE(transport->SendCommandRetry("bogus", 1));
    EXPECT_TRUE(transport->answerText().startsWith("ERROR"))
        << "the text without the marker is kept";

    ASSERT_TRUE(transport->SendCommandRetry("get state 2", 1));
    // The map is cleared first so fields left from an earlier parse cannot satisfy the lookups.
    transport->answerMap().clear();
    transport->ParseAnswerMap(transport->answerText());
    EXPECT_EQ(transport->answerMap().value("WORK"), "NONE");
    EXPECT_EQ(transport->answerMap().value("RING"), "2");
}

TEST_P(EachLinkTest, DroppedAnswersFailTheirAttempt)
{
    // Half of the answers are dropped, so ten single sends must succeed sometimes but not every
    // time.
    start({0.5, 0, 0, 11});
    const int ok = successes("get ver", 10);
    EXPECT_GT(ok, 0);
    EXPECT_LT(ok, 10);
}

TEST_P(EachLinkTest, CorruptedAnswersNeverPassAsIntact)
{
    start({0, 1, 0, 5});
    // Every answer has one character changed: the marker, or the version after it.
    int intact = 0;
    // A change in the marker fails the send; a change in the version passes the send but not the
    // comparison. Either way, no answer counts as intact.
    for (int i = 0; i < 10; ++i)
        intact += transport->SendCommand("get ver")
                          && transport->answerText() == "1.1.0" + GetParam().lineEnd
                      ? 1
                      : 0;
    EXPECT_EQ(intact, 0);
}

TEST_P(EachLinkTest, AnAnswerLaterThanTheWaitNeedsTheLongWait)
{
    // Each answer arrives 100 ms after one ordinary wait has ended, so a single wait fails. The
    // larger second argument gives the long wait the test name refers to.
    const int delayMs = GetParam().waitMs + 100;
    start({0, 0, delayMs, 1});
    EXPECT_FALSE(transport->SendCommandRetry("event init", 1));
    ProcessEventsFor(delayMs); // the late answer arrives between commands and is passed over
    EXPECT_TRUE(transport->SendCommandRetry("event init", 101));
}

INSTANTIATE_TEST_SUITE_P(BothLinks, EachLinkTest, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<LinkCase>& link) {
                             return std::string(link.param.name);
                         });

// How the answers come back; every case runs over both links and has the third command refused.
struct AnswerTiming {
    const char* name;
    // 115 puts every answer 1.15 waits after its command, later than one attempt waits.
    int delayInWaits100; // the delay of every answer, in hundredths of one attempt's wait
    // A jitter of 150 hundredths lets one answer overtake another.
    int jitterInWaits100; // a random extra delay up to this, which reorders the answers
    double duplicate;
};

const AnswerTiming kTimings[] = {
    {"LaterThanTheWait", 115, 0, 0},
    {"Duplicated", 0, 0, 1},
    {"LateAndDuplicated", 115, 0, 1},
    {"Reordered", 0, 150, 0},
};

class AnswerTimingTest : public EmulatorLinkTest,
                         public ::testing::WithParamInterface<std::tuple<LinkCase, AnswerTiming>> {
};

// Each command tried as a transfer tries it: up to seven single attempts, a read accepted only
// with the hex text of its count.
TEST_P(AnswerTimingTest, EveryAnswerGoesToTheCommandItAnswers)
{
    const auto& [link, timing] = GetParam();
    FaultInjector::Settings faultSettings;
    // For a wait W, a delay of 115 hundredths gives W * 115 / 100 milliseconds. The third command
    // is refused, and seed 4 fixes the random pattern.
    faultSettings.delayMs = link.waitMs * timing.delayInWaits100 / 100;
    faultSettings.jitterMs = link.waitMs * timing.jitterInWaits100 / 100;
    faultSettings.duplicate = timing.duplicate;
    faultSettings.refuseCommand = 3;
    faultSettings.seed = 4;
    start(link.link, faultSettings);

    // Each packet is 16 digits, 8 bytes; addresses 0, 8 and 10 hex put the three packets end to
    // end in the first 24 bytes.
    const QByteArray packets[] = {"0102030405060708", "1112131415161718", "2122232425262728"};
    const auto address = [](int k) { return QByteArray::number(8 * k, 16).toUpper(); };
    // A command is sent up to seven times until an answer both succeeds and passes the check. The
    // third command's refusal is overcome by resending.
    const auto tryCommand = [this](const QByteArray& command, const auto& fits) {
        for (int attempt = 0; attempt < 7; ++attempt)
            if (transport->SendCommandRetry(command, 1) && fits(transport->answerText()))
                return true;
        return false;
    };
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(tryCommand("proj_flashwr " + address(k) + " 8 " + packets[k],
                               [](const QByteArray&) { return true; }))
            << "packet " << k + 1;
    for (int k = 0; k < 3; ++k) {
        QByteArray read;
        // A read is taken only when its first 16 characters decode to eight bytes, so an empty
        // write answer arriving late is passed over.
        EXPECT_TRUE(tryCommand("proj_flashrd " + address(k) + " 8",
                               [&read](const QByteArray& a) {
                                   read = a;
                                   return a.size() >= 16
                                          && QByteArray::fromHex(a.left(16)).size() == 8;
                               }))
            << "packet " << k + 1;
        // The digits must be this packet's own, so an answer to another read is never taken for
        // this one.
        EXPECT_EQ(read.left(16), packets[k]) << "the answer of packet " << k + 1;
    }
    // The flash must end up holding all three packets in order despite refusals, delays and
    // duplicates.
    EXPECT_EQ(model.flash().Read(EmulatorFlash::Region::Project, 0, 24)->toHex().toUpper(),
              packets[0] + packets[1] + packets[2]);
}

INSTANTIATE_TEST_SUITE_P(
    BothLinks, AnswerTimingTest,
    ::testing::Combine(::testing::ValuesIn(kLinks), ::testing::ValuesIn(kTimings)),
    [](const ::testing::TestParamInfo<std::tuple<LinkCase, AnswerTiming>>& param) {
        return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
    });

TEST_F(EmulatorLinkTest, ThePacedSerialLinkTakesTheWireTime)
{
    // 2400 baud: a 1024-digit packet needs more than 4 s on the wire, beyond the default wait.
    start(Link::Serial, {}, 2400);
    const QByteArray hex(1024, '0');
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(transport->SendCommandRetry("proj_flashrd 0 8", 1));
    // At ten bits a character, 17 command and 27 answer characters take 44 * 10 * 1000 / 2400, or
    // 183 ms.
    EXPECT_GE(timer.elapsed(), (17 + 27) * 10 * 1000 / 2400) << "command and answer on the wire";
    // The 1024 digits alone need over four seconds at 2400 baud, so one default wait fails.
    EXPECT_FALSE(transport->SendCommandRetry("proj_flashwr 0 512 " + hex, 1));
}

TEST_F(EmulatorLinkTest, ASerialLineBeyondTheLongestCommandIsAnsweredAndDropped)
{
    start(Link::Serial);
    QByteArray received;
    // The connection ends with the guard at the end of the body, before the captured buffer goes
    // out of scope.
    QObject guard; // the transport outlives the test body
    QObject::connect(transport.get(), &CommandTransport::received, &guard,
                     [&received](const QByteArray& piece) { received += piece; });
    const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral("ttyDK"))).constData(),
                          O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // A megabyte without a line end, then the end of that line.
    const QByteArray endless = QByteArray(1 << 20, 'x') + "\r\n";
    qsizetype sent = 0;
    QElapsedTimer clock;
    clock.start();
    while (sent < endless.size() && clock.elapsed() < 20000) {
        // A non-blocking write may take part of the data or fail when the terminal is full. A
        // failure counts as zero bytes, and processing events lets the front end drain the line,
        // all within 20 seconds.
        const auto n = ::write(fd, endless.constData() + sent, size_t(endless.size() - sent));
        sent += std::max<qsizetype>(n, 0);
        ProcessEventsFor(1);
    }
    ::close(fd);
    ASSERT_EQ(sent, endless.size());
    while (!received.contains("too long") && clock.elapsed() < 25000)
        ProcessEventsFor(10);
    // The extra 50 ms would let a second error message arrive, which the count of one then rules
    // out.
    ProcessEventsFor(50);
    EXPECT_EQ(received.count("ERROR: line too long"), 1) << received.left(200).toStdString();
    // After the overlong line is dropped, the link still carries ordinary commands.
    EXPECT_TRUE(transport->SendCommandRetry("get ver", 1)) << "the next line is a command again";
}

TEST_F(EmulatorLinkTest, TheProgramServesUdpAndAPseudoTerminal)
{
    const QString link = dir.filePath(QStringLiteral("ttyProgram"));
    const QString log = dir.filePath(QStringLiteral("commands.log"));
    // The program serves UDP and the pseudo-terminal at once, with one ring and a command log.
    EmulatorProcess emulator({QStringLiteral("--pty"), link, QStringLiteral("--rings"),
                              QStringLiteral("1"), QStringLiteral("--log"), log});

    transport->setActiveLinkUdp(true);
    transport->SetUdpDestination(QStringLiteral("127.000.000.001"), emulator.port());
    EXPECT_TRUE(transport->SendCommandRetry("test 1", 2));
    // With one ring, "get ver" is refused, matching the model's older command set.
    EXPECT_FALSE(transport->SendCommandRetry("get ver", 1)) << "one ring";

    transport->setActiveLinkUdp(false);
    ASSERT_TRUE(transport->OpenLink(link));
    EXPECT_TRUE(transport->SendCommandRetry("get info", 2));
    EXPECT_TRUE(transport->answerText().contains("rings=1"));
    transport->CloseSerialPort();

    // The serial port is closed before the program is stopped. Stopping must succeed and remove
    // the terminal link.
    ASSERT_TRUE(emulator.Stop());
    EXPECT_FALSE(QFileInfo::exists(link)) << "the link is removed at the end";
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Commands from both links appear in the one log, in the order received.
    EXPECT_EQ(file.readAll(), "test 1\nget ver\nget info\n");
}

TEST_F(EmulatorLinkTest, TheProgramReadsEveryGroupOfTheBindAddressAsDecimal)
{
    // Read as octal, 127.000.000.010 would be 127.0.0.8, where nothing answers the transport.
    EmulatorProcess emulator({QStringLiteral("--bind"), QStringLiteral("127.000.000.010")});
    transport->setActiveLinkUdp(true);
    ASSERT_TRUE(transport->SetUdpDestination(QStringLiteral("127.000.000.010"), emulator.port()));
    EXPECT_TRUE(transport->SendCommandRetry("test 1", 2));
}

TEST(DkEmulatorProgram, RefusesEveryBadOptionWithOneMessage)
{
    // Turns C strings into the argument list for the program.
    const auto args = [](std::initializer_list<const char*> words) {
        QStringList list;
        for (const char* word : words)
            list << QString::fromLatin1(word);
        return list;
    };
    const QStringList cases[] = {
        args({"--protocol", "newest"}),
        args({"--rings", "2"}),
        args({"--rings", "0"}),
        args({"--drop", "1.5"}),
        args({"--drop", "nan"}),
        args({"--corrupt", "NaN"}),
        args({"--corrupt", "inf"}),
        args({"--duplicate", "-0.5"}),
        args({"--speed", "-1"}),
        args({"--speed", "fast"}),
        args({"--speed", "nan"}),
        args({"--speed", "inf"}),
        args({"--speed", "1e300"}),
        args({"--delay", "-3"}),
        args({"--clock", "2024-02-30T10:00:00"}),
        args({"--clock", "noon"}),
        args({"--clock", "2024-02-03"}),
        args({"--clock", "2024-02-03T10:11:12Z"}),
        args({"--clock", "2024-02-03T10:11:12+14:00"}),
        args({"--clock", "2024-02-03T24:00:00"}),
        args({"--clock", "1999-12-31T23:59:59"}),
        args({"--clock", "2100-01-01T00:00:00"}),
        args({"--bind", "127.0.1"}),
        args({"--phase-fault", "0:skip"}),
        args({"--phase-fault", "2:delay=0"}),
        args({"--phase-fault", "2:hold"}),
        args({"--no-such-option"}),
    };
    for (const QStringList& bad : cases) {
        QProcess emulator;
        // Each bad set gets a free UDP port added. The program must exit with code 2 and write
        // exactly one line to standard error.
        emulator.start(QStringLiteral(DK_EMULATOR_PATH), bad + args({"--udp-port", "0"}));
        ASSERT_TRUE(emulator.waitForFinished(5000));
        const QString what = bad.join(QLatin1Char(' '));
        EXPECT_EQ(emulator.exitCode(), 2) << what.toStdString();
        const QByteArray message = emulator.readAllStandardError();
        EXPECT_EQ(message.count('\n'), 1) << what.toStdString() << ": " << message.toStdString();
    }
}

TEST_F(EmulatorLinkTest, ThePhaseFaultOptionHoldsOrSkipsThePhaseInTheRun)
{
    // The new project with a phase inserted after phase 1, in a flash file the program runs
    // from: phase 1 runs seconds 0..15 of the cycle from midnight, phase 2 16..31, phase 3
    // 32..41; phase 3 has phase 1's template, so that without phase 2 it follows at once.
    const QString flashPath = dir.filePath(QStringLiteral("flash.bin"));
    {
        // The project is built in memory, stamped and written as ring 0 of a flash file. The flash
        // is closed at the end of this scope, before any program opens the file.
        ProjectStore store;
        store.NewProject();
        InsertPhase(ProgramBytes(store.current().programs, 0), 1);
        RingImage image = store.current();
        StampRingFrame(image, true);
        EmulatorFlash flash;
        QString error;
        ASSERT_EQ(flash.Attach(flashPath, &error), EmulatorFlash::AttachResult::Attached)
            << error.toStdString();
        flash.WriteRing(0, image);
    }
    const struct {
        const char* fault;
        const char* clock;
        const char* phase;
    } cases[] = {
        {nullptr, "2024-03-01T00:00:20", "PROG_FAZA=2"},
        {"1:delay=10", "2024-03-01T00:00:20", "PROG_FAZA=1"},
        {nullptr, "2024-03-01T00:00:12", "PROG_FAZA=1"},
        {"2:skip", "2024-03-01T00:00:12", "PROG_FAZA=3"},
    };
    // Each case starts a new program from the same flash file at a fixed clock time and reads
    // which phase ring 1 is running.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clock) + ' ' + (c.fault ? c.fault : "no fault"));
        QStringList options{QStringLiteral("--flash"), flashPath,
                            QStringLiteral("--clock"), QString::fromLatin1(c.clock),
                            QStringLiteral("--speed"), QStringLiteral("0")};
        if (c.fault)
            options << QStringLiteral("--phase-fault") << QString::fromLatin1(c.fault);
        EmulatorProcess emulator(options);
        transport->setActiveLinkUdp(true);
        ASSERT_TRUE(
            transport->SetUdpDestination(QStringLiteral("127.000.000.001"), emulator.port()));
        ASSERT_TRUE(transport->SendCommandRetry("get state 1", 2));
        EXPECT_TRUE(transport->answerText().contains(QLatin1String(c.phase)))
            << transport->answerText().toStdString();
    }
}

TEST(DkEmulatorProgram, AFlashFileOfAnotherSizeIsRefusedAndKept)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("crossroads.dk"));
    // A file with a project name and the wrong size is given as the flash. The program must refuse
    // it with code 2, name its size, and leave the bytes unchanged.
    const QByteArray content(117416, '\x42');
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QProcess emulator;
    emulator.start(
        QStringLiteral(DK_EMULATOR_PATH),
        {QStringLiteral("--flash"), project, QStringLiteral("--udp-port"), QStringLiteral("0")});
    ASSERT_TRUE(emulator.waitForFinished(5000));
    EXPECT_EQ(emulator.exitCode(), 2);
    EXPECT_TRUE(emulator.readAllStandardError().contains("117416 bytes"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content) << "the file given by mistake keeps its bytes";
}

} // namespace
