// lib
#include "controller/CommandTransport.h"
#include "link/FakePeers.h"

// Qt
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Caption expected as the first argument of every linkError raised when a link cannot be opened.
// Both the invalid-address test and the unopenable-port test compare against it.
const QString kOpenErrorCaption = QStringLiteral("Ошибка связи c ДК");

// Fixture: each test gets a fresh CommandTransport whose settings file lives in its own temporary
// directory, so no test sees settings saved by another.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transport is built with receive port 0. Tests read the port actually in use back
        // through receivePort(), which the taken-port test reuses for a second transport.
        transport =
            std::make_unique<CommandTransport>(0, dir.filePath(QStringLiteral("config.str")));
        // The load result is passed straight on as ApplyLinkSettings' flag. Other tests call it
        // with true after editing settings() in memory, and with false for a file that cannot
        // exist.
        transport->ApplyLinkSettings(transport->LoadLinkSettings());
        // ASSERT inside SetUp ends the test before its body when UDP receiving cannot start.
        ASSERT_TRUE(transport->StartUdp());
    }

    void useUdp(quint16 port)
    {
        transport->setActiveLinkUdp(true);
        ASSERT_TRUE(transport->SetUdpDestination(QStringLiteral("127.000.000.001"), port));
    }

    void useSerial(const QString& path)
    {
        transport->setActiveLinkUdp(false);
        // OpenLink with a path opens that device. Without a path it uses the settings, as the UDP
        // and invalid-address tests do.
        ASSERT_TRUE(transport->OpenLink(path));
    }

    // Declared before transport, so the transport is destroyed first and the directory holding its
    // settings file outlives it.
    QTemporaryDir dir;
    std::unique_ptr<CommandTransport> transport;
};

// --- UDP -------------------------------------------------------------------------------------

TEST_F(TransportTest, UdpAnswerWithTheMarkerCompletesAtOnce)
{
    FakeUdpController controller;
    controller.answer = [](const QByteArray&) { return QByteArrayLiteral("SUCCESS:ABCD"); };
    useUdp(controller.port());
    QSignalSpy console(transport.get(), &CommandTransport::received);

    // The whole default UDP wait is 11 steps of 20 ms (220 ms), as the no-answer test measures.
    // Finishing under 200 ms shows the answer cut the wait short.
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(transport->SendCommandRetry("get info", 1));
    EXPECT_LT(timer.elapsed(), 200) << "the answer ends the wait, not the 11 steps";
    EXPECT_EQ(transport->answerText(), "ABCD");
    ASSERT_EQ(controller.received.size(), 1u);
    EXPECT_EQ(controller.received[0], "get info") << "one datagram without a line ending";
    // The console signal carries the raw datagram with its marker, while answerText holds only
    // what follows the marker.
    ASSERT_EQ(console.size(), 1);
    EXPECT_EQ(console[0][0].toByteArray(), "SUCCESS:ABCD");
}

TEST_F(TransportTest, UdpAnswerTextRules)
{
    // Each case traces one rule. Without the marker the command fails and the answer is the whole
    // datagram. Otherwise everything after the first marker is kept, a second marker included. A
    // NUL ends the answer. An answer is cut to 2040 bytes, so 3000 'F's give 2040.
    const struct {
        QByteArray datagram;
        bool success;
        QByteArray answer;
    } cases[] = {
        {"NOPE", false, "NOPE"},
        {"xxSUCCESS:12 SUCCESS:3", true, "12 SUCCESS:3"},
        {QByteArray("SUCCESS:AB\0CD", 13), true, "AB"},
        {"SUCCESS:" + QByteArray(3000, 'F'), true, QByteArray(2040, 'F')},
    };
    FakeUdpController controller;
    useUdp(controller.port());
    for (const auto& c : cases) {
        // Capturing the loop element by reference is enough: the lambda only runs during this
        // iteration's SendCommand.
        controller.answer = [&c](const QByteArray&) { return c.datagram; };
        EXPECT_EQ(transport->SendCommand("x"), c.success) << c.datagram.left(20).toStdString();
        EXPECT_EQ(transport->answerText(), c.answer) << c.datagram.left(20).toStdString();
    }
}

TEST_F(TransportTest, UdpDatagramsFromAnotherSenderAreDropped)
{
    // Another host, and another controller behind the controller's own address on another port.
    for (const char* strangerAddress : {"127.0.0.2", "127.0.0.1"}) {
        SCOPED_TRACE(strangerAddress);
        FakeUdpController controller;
        FakeUdpController stranger(strangerAddress);
        useUdp(controller.port());
        QSignalSpy console(transport.get(), &CommandTransport::received);
        // The stranger answers every command the controller receives, before the controller
        // could.
        controller.answer = [&](const QByteArray&) {
            stranger.sendTo(transport->receivePort(), "SUCCESS:FORGED");
            // An empty return sends no reply, so the forged datagram is the only answer that
            // arrives.
            return QByteArray{};
        };
        EXPECT_FALSE(transport->SendCommand("get info"));
        EXPECT_EQ(transport->answerText(), "");
        EXPECT_EQ(console.size(), 0);
    }

    // The link test's address is the controller in use while it runs.
    FakeUdpController stranger("127.0.0.2");
    // Pointing the destination at the stranger makes it the controller in use, so its answer is
    // accepted. The return value of SetUdpDestination is not checked here.
    transport->SetUdpDestination(QStringLiteral("127.000.000.002"), stranger.port());
    stranger.answer = [](const QByteArray&) { return QByteArrayLiteral("SUCCESS:"); };
    EXPECT_TRUE(transport->SendCommand("test 1"));
}

TEST_F(TransportTest, DatagramWhileTheSerialLinkIsActiveChangesNothing)
{
    FakeUdpController controller;
    controller.answer = [](const QByteArray&) { return QByteArrayLiteral("SUCCESS:OLD"); };
    useUdp(controller.port());
    ASSERT_TRUE(transport->SendCommand("x"));
    transport->setActiveLinkUdp(false);
    QSignalSpy console(transport.get(), &CommandTransport::received);
    controller.sendTo(transport->receivePort(), "SUCCESS:NEW");
    // Gives the datagram time to be delivered while serial is active; answerText must still hold
    // the earlier UDP answer.
    ProcessEventsFor(100);
    EXPECT_EQ(transport->answerText(), "OLD");
    EXPECT_EQ(console.size(), 0);
}

TEST_F(TransportTest, AnInvalidControllerAddressIsReportedOnceAndNothingWaits)
{
    // One address has a letter in an octet, the other an octet of 256. Both are applied through
    // the settings, and the link stays UDP.
    for (const char* address : {"192.168.001.01A", "192.168.001.256"}) {
        SCOPED_TRACE(address);
        transport->settings().setAddressText(address);
        transport->ApplyLinkSettings(true);
        ASSERT_TRUE(transport->activeLinkIsUdp());
        QSignalSpy errors(transport.get(), &CommandTransport::linkError);

        EXPECT_FALSE(transport->OpenLink()) << "the action ends before its first attempt";
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0][0].toString(), kOpenErrorCaption);
        EXPECT_TRUE(errors[0][1].toString().contains(QLatin1String(address)));
        // Neither the retried command nor the unwaited send may raise a second error for the same
        // action.
        EXPECT_FALSE(transport->SendCommandRetry("get info", 7));
        transport->SendWithoutWaiting("get info");
        EXPECT_EQ(errors.size(), 1) << "said once for the action";
    }
}

TEST_F(TransportTest, UdpWithoutAnswerTriesEachAttemptWithTheDefaultWait)
{
    FakeUdpController controller;
    useUdp(controller.port());
    std::vector<int> overrides;
    controller.answer = [&](const QByteArray&) {
        overrides.push_back(transport->waitOverride());
        return QByteArray{};
    };
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(transport->SendCommandRetry("get state 1", 5));
    // Five attempts of 11 steps of 20 ms each are 1100 ms; 20 ms is allowed as slack, giving 1080.
    EXPECT_GE(timer.elapsed(), 5 * 11 * 20 - 20);
    EXPECT_EQ(controller.received.size(), 5u);
    // During every attempt waitOverride reads 0, so each attempt uses the default wait.
    EXPECT_EQ(overrides, std::vector<int>(5, 0));
    // A retry count of 0 fails at once. The pause that follows checks that no datagram was sent
    // late.
    EXPECT_FALSE(transport->SendCommandRetry("x", 0));
    ProcessEventsFor(20);
    EXPECT_EQ(controller.received.size(), 5u) << "no attempts send nothing";
}

TEST_F(TransportTest, LongWaitAttemptsAndTheOverrideReset)
{
    FakeUdpController controller;
    useUdp(controller.port());
    std::vector<int> overrides;
    controller.answer = [&](const QByteArray&) {
        overrides.push_back(transport->waitOverride());
        return QByteArray{};
    };
    // With this count only two datagrams go out, and waitOverride reads 250 during both.
    // Afterwards it is back to 0.
    EXPECT_FALSE(transport->SendCommandRetry("event init", 102));
    EXPECT_EQ(controller.received.size(), 2u);
    EXPECT_EQ(overrides, (std::vector<int>{250, 250}));
    EXPECT_EQ(transport->waitOverride(), 0);

    // An answer after 400 ms is too late for the default wait but within the long one.
    controller.answer = [](const QByteArray&) { return QByteArrayLiteral("SUCCESS:"); };
    controller.answerDelayMs = 400;
    controller.received.clear();
    EXPECT_TRUE(transport->SendCommandRetry("event init", 102));
    EXPECT_EQ(controller.received.size(), 1u);
    EXPECT_EQ(transport->waitOverride(), 0);
    ProcessEventsFor(450); // the late answer to the next command's attempt is discarded below
    // With a count of 1 the default 220 ms wait applies, so the answer delayed 400 ms misses it
    // and the command fails.
    EXPECT_FALSE(transport->SendCommandRetry("event init", 1));
}

using Answers = std::vector<std::optional<QByteArray>>;

TEST_F(TransportTest, CommandsSentTogetherHaveTheirAnswersAwaitedOnce)
{
    // Each command is answered with itself in capitals 100 ms after it came, except the one the
    // case loses: three answers one after another would take 300 ms.
    const struct {
        const char* name;
        QByteArray lost;
        Answers answers;
        bool waitedWhole;
    } cases[] = {
        {"every answer", "", {"A", "B", "C"}, false},
        // Answers come in order and go to the oldest command owed one, so the caller must tell
        // a shifted answer by its shape.
        {"the middle one lost", "b", {"A", "C", std::nullopt}, true},
        {"the last one lost", "c", {"A", "B", std::nullopt}, true},
    };
    FakeUdpController controller;
    // With 100 ms per answer and three commands, all answers are back well within the 220 ms
    // default wait when none is lost.
    controller.answerDelayMs = 100;
    useUdp(controller.port());
    for (const auto& c : cases) {
        controller.answer = [&c](const QByteArray& command) {
            return command == c.lost ? QByteArray{} : "SUCCESS:" + command.toUpper();
        };
        controller.received.clear();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(transport->SendTogether({"a", "b", "c"}), c.answers) << c.name;
        // The threshold of 11 × 20 − 10 = 210 ms separates a batch cut short by its last answer
        // from one that waited out the whole default wait.
        EXPECT_EQ(timer.elapsed() >= 11 * 20 - 10, c.waitedWhole) << c.name;
        EXPECT_EQ(controller.received, (std::vector<QByteArray>{"a", "b", "c"})) << c.name;
        // Whatever the batch left owed, the next command gets its own answer.
        EXPECT_TRUE(transport->SendCommandRetry("d", 1)) << c.name;
        EXPECT_EQ(transport->answerText(), "D") << c.name;
    }
}

TEST_F(TransportTest, LateAnswersToCommandsSentTogetherPassForNoLaterCommand)
{
    FakeUdpController controller;
    controller.answer = [](const QByteArray& command) { return "SUCCESS:" + command.toUpper(); };
    controller.answerDelayMs = 300;
    useUdp(controller.port());
    // Answers delayed 300 ms come after the 220 ms wait, so both entries are empty.
    EXPECT_EQ(transport->SendTogether({"a", "b"}), (Answers{std::nullopt, std::nullopt}));
    controller.answerDelayMs = 0;
    // The late "A" and "B" answers arrive during or before this command, yet its answer must be
    // its own "C".
    EXPECT_TRUE(transport->SendCommandRetry("c", 1));
    EXPECT_EQ(transport->answerText(), "C");
}

TEST_F(TransportTest, ASerialLinkSendsCommandsMeantTogetherOneAtATime)
{
    FakeSerialController controller;
    controller.pieces = {"SUCCESS:ok\r\n"};
    useSerial(controller.path());
    // On serial the batch becomes one command after another; each answer keeps the carriage return
    // and loses the line feed.
    EXPECT_EQ(transport->SendTogether({"a", "b"}), (Answers{"ok\r", "ok\r"}));
    EXPECT_EQ(controller.commands, (std::vector<QByteArray>{"a", "b"}));
}

TEST_F(TransportTest, ATakenReceivePortIsReportedAndTheSerialLinkStillWorks)
{
    // The second transport asks for the port the first already holds, so its UDP start must fail
    // and record a reason.
    CommandTransport second(transport->receivePort(), dir.filePath(QStringLiteral("config.str")));
    EXPECT_FALSE(second.StartUdp());
    EXPECT_FALSE(second.udpReceiving());
    EXPECT_FALSE(second.udpError().isEmpty());

    FakeSerialController controller;
    controller.pieces = {"SUCCESS:ok\r\n"};
    second.setActiveLinkUdp(false);
    // Serial does not depend on UDP receiving, so the same transport still completes a command
    // over the serial link.
    ASSERT_TRUE(second.OpenLink(controller.path()));
    EXPECT_TRUE(second.SendCommandRetry("test 1", 1));
}

// --- Serial ----------------------------------------------------------------------------------

TEST_F(TransportTest, SerialAnswerInTwoPiecesKeepsTheCarriageReturn)
{
    FakeSerialController controller;
    // The marker is split across reads. The answer keeps the space after the marker and the
    // carriage return, but not the line feed.
    controller.pieces = {"SUCC", "ESS: 1234\r\n"};
    useSerial(controller.path());
    QSignalSpy console(transport.get(), &CommandTransport::received);

    EXPECT_TRUE(transport->SendCommandRetry("get ds1390_time", 1));
    EXPECT_EQ(transport->answerText(), " 1234\r");
    ASSERT_EQ(controller.commands.size(), 1u);
    EXPECT_EQ(controller.commands[0], "get ds1390_time");
    QByteArray pieces;
    for (const auto& args : console)
        pieces += args[0].toByteArray();
    // Concatenating every console emission must rebuild the stream unchanged, so each piece is
    // forwarded as it arrives.
    EXPECT_EQ(pieces, "SUCCESS: 1234\r\n") << "every piece reaches the console as received";
}

// Wherever the reads cut the serial characters, the answer is the whole line after the marker.
TEST_F(TransportTest, EverySplitOfASerialAnswerGivesTheWholeAnswer)
{
    // 17 characters, so cuts 1 to 16 each get tried. The leading CR LF before the marker must not
    // end the answer early.
    const QByteArray stream = "\r\nSUCCESS:12345\r\n";
    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        FakeSerialController controller;
        controller.pieces = {stream.left(cut), stream.mid(cut)};
        transport->setActiveLinkUdp(false);
        ASSERT_TRUE(transport->OpenLink(controller.path()));
        EXPECT_TRUE(transport->SendCommandRetry("get ds1390_time", 1)) << "cut at " << cut;
        EXPECT_EQ(transport->answerText(), "12345\r") << "cut at " << cut;
        // Closing here lets the next iteration open a new fake device.
        transport->CloseSerialPort();
    }
}

TEST_F(TransportTest, ASerialAnswerLongerThanOneNotificationIsCollectedWhole)
{
    FakeSerialController controller;
    // One answer of over 3000 bytes has to be gathered across however many reads it takes.
    controller.pieces = {"SUCCESS:" + QByteArray(3000, 'A') + "\r\n"};
    useSerial(controller.path());
    EXPECT_TRUE(transport->SendCommand("get info"));
    EXPECT_EQ(transport->answerText(), QByteArray(3000, 'A') + '\r');
}

TEST_F(TransportTest, SerialLinesThatCompleteNothing)
{
    const struct {
        std::vector<QByteArray> pieces;
        QByteArray collected;
    } cases[] = {
        {{"SUCCESS: 1"}, "SUCCESS: 1"}, // no line feed
        {{"OK\n", "SUCCESS: 5"}, "OK\nSUCCESS: 5"}, // a short line, then no line feed
        {{"ERROR: bad\r\n"}, "ERROR: bad\r\n"}, // a line without the marker
    };
    FakeSerialController controller;
    useSerial(controller.path());
    for (const auto& c : cases) {
        controller.pieces = c.pieces;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(transport->SendCommand("get lines"));
        // The serial wait is 30 steps of 20 ms (600 ms), against 11 for UDP; 20 ms is allowed as
        // slack.
        EXPECT_GE(timer.elapsed(), 30 * 20 - 20) << "the whole default wait";
        // After a failure answerText holds everything collected, non-marker lines and line feeds
        // included.
        EXPECT_EQ(transport->answerText(), c.collected);
    }
}

TEST_F(TransportTest, StaleCharactersArePurgedBeforeTheCommand)
{
    FakeSerialController controller;
    useSerial(controller.path());
    // Written before any command and given time to arrive. The purge must discard it, so the
    // answer is the fresh one.
    controller.write("SUCCESS: stale\r\n");
    ProcessEventsFor(50);
    controller.pieces = {"SUCCESS:fresh\r\n"};
    EXPECT_TRUE(transport->SendCommand("get info"));
    EXPECT_EQ(transport->answerText(), "fresh\r");
}

TEST_F(TransportTest, ASerialWriteThatTimesOutFailsTheAttemptAtOnce)
{
    // A controller that reads nothing: once the terminal's buffer is full, no write completes.
    int controller = -1;
    int terminal = -1;
    char name[256] = {};
    // `controller` is the master side. The transport opens the slave by name, and `terminal` is a
    // second handle on that slave used to fill its output.
    ASSERT_EQ(::openpty(&controller, &terminal, name, nullptr, nullptr), 0);
    useSerial(QString::fromLatin1(name));
    ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
    // The kernel moves written bytes on to the reading side in the background, which frees
    // room again: fill until a pause frees none.
    const QByteArray filler(4096, 'x');
    // The outer loop repeats while a round wrote anything. Each inner loop halves the chunk after
    // a refused write until nothing is left. The non-blocking flag keeps a refused write from
    // hanging the test.
    for (qsizetype round = 1; round > 0;) {
        round = 0;
        for (qsizetype chunk = filler.size(); chunk > 0;) {
            const auto n = ::write(terminal, filler.constData(), static_cast<std::size_t>(chunk));
            if (n > 0)
                round += n;
            else
                chunk /= 2; // down to single bytes, so that not even a short command fits
        }
        ::usleep(20'000);
    }
    // Its answer arrives while the write still waits; it answers no command that went out.
    QTimer::singleShot(100, [controller] {
        const char answer[] = "SUCCESS: 1\r\n";
        // Written to the master, this reaches the transport as input even though its own write
        // never went out.
        EXPECT_GT(::write(controller, answer, sizeof answer - 1), 0);
    });
    QSignalSpy errors(transport.get(), &CommandTransport::linkError);

    // The write times out, so the attempt fails with exactly one error. The answer that arrived
    // meanwhile is not taken as a reply.
    EXPECT_FALSE(transport->SendCommand("get info"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0][1].toString().startsWith(QStringLiteral("Команда не отправлена")));
    transport->CloseSerialPort();
    ::close(controller);
    ::close(terminal);
}

TEST_F(TransportTest, APortThatCannotBeOpenedIsReportedOnce)
{
    transport->setActiveLinkUdp(false);
    QSignalSpy errors(transport.get(), &CommandTransport::linkError);
    // A path inside the temporary directory that names no device.
    EXPECT_FALSE(transport->OpenLink(dir.filePath(QStringLiteral("no-such-port"))));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), kOpenErrorCaption);
    EXPECT_EQ(errors[0][1].toString(),
              QStringLiteral("Проверьте настройки связи!\n\nПередерните USB-кабель."));
    EXPECT_FALSE(transport->isSerialOpen());

    // Commands on the closed port send nothing; one message for all attempts of the action.
    EXPECT_FALSE(transport->SendCommandRetry("get info", 5));
    // Five attempts on the closed port add exactly one error, for two in all.
    EXPECT_EQ(errors.size(), 2);
    transport->setActiveLinkUdp(true);
    // Switching back to UDP makes OpenLink succeed without any device.
    EXPECT_TRUE(transport->OpenLink()) << "UDP needs no opening";
}

TEST_F(TransportTest, OpenLinkOnUdpAndClosingTheSerialPort)
{
    FakeSerialController controller;
    useSerial(controller.path());
    EXPECT_TRUE(transport->isSerialOpen());
    transport->CloseSerialPort();
    EXPECT_FALSE(transport->isSerialOpen());
}

// --- Link settings file --------------------------------------------------------------------

TEST_F(TransportTest, SavedSettingsAreWrittenWholeAndTakeEffectAtOnce)
{
    // A copy of the current settings record is edited; byte 2 is changed directly and none of the
    // setters touch it.
    Communic record = transport->settings();
    record.bytes[2] = 42; // carried unchanged
    record.setLinkType(false);
    record.setComPort(7);
    record.setAddressText("010.000.000.002");
    record.setPort(12345);
    QString error;
    ASSERT_TRUE(transport->SaveLinkSettings(record, &error)) << error.toStdString();

    QFile file(dir.filePath(QStringLiteral("config.str")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must be exactly the first 31 bytes of the record, byte 2 included.
    EXPECT_EQ(file.readAll(), QByteArray(reinterpret_cast<const char*>(record.bytes.data()), 31));
    // Saving also takes effect at once: the link type, COM port name, host parsed from the padded
    // text, and port are read back without reloading.
    EXPECT_EQ(transport->settings().bytes, record.bytes);
    EXPECT_FALSE(transport->activeLinkIsUdp());
    EXPECT_EQ(transport->serialPortName(), QStringLiteral("COM7"));
    EXPECT_EQ(transport->udpHost(), QHostAddress(QStringLiteral("10.0.0.2")));
    EXPECT_EQ(transport->udpPort(), 12345);
}

TEST_F(TransportTest, AFailedSettingsWriteGivesTheReasonAndChangesNothing)
{
    // The folder does not exist, so saving cannot create the file.
    CommandTransport elsewhere(0, dir.filePath(QStringLiteral("missing-folder/config.str")));
    elsewhere.ApplyLinkSettings(false);
    const Communic before = elsewhere.settings();
    Communic record = before;
    record.setLinkType(false);
    record.setPort(1);
    QString error;
    EXPECT_FALSE(elsewhere.SaveLinkSettings(record, &error));
    const QString path = dir.filePath(QStringLiteral("missing-folder/config.str"));
    // The message is the path, a colon and space, and then the system's reason.
    ASSERT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
    EXPECT_GT(error.size(), path.size() + 2) << "the system's reason follows the name";
    // A failed save leaves the settings as before: still UDP on port 11990.
    EXPECT_EQ(elsewhere.settings().bytes, before.bytes);
    EXPECT_TRUE(elsewhere.activeLinkIsUdp());
    EXPECT_EQ(elsewhere.udpPort(), 11990);
}

} // namespace
