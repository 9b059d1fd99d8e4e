// The transfer and the monitor against the emulator, through the configurator's transport.

// lib
#include "controller/CommandTransport.h"
#include "controller/PinnedPortLink.h"
#include "controller/ProjectTransfer.h"
#include "controller/RingSeals.h"
#include "controller/StateMonitor.h"
#include "frontends/PtyFrontEnd.h"
#include "frontends/UdpFrontEnd.h"
#include "link/FakePeers.h"
#include "link/RecordingFeedback.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "model/ProjectStore.h"
#include "support/TestProjects.h"

// Qt
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

class EmulatorTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(transport->StartUdp());
        store->NewProject();
    }

    void StartUdp(ControllerModel::Settings settings = {},
                  FaultInjector::Settings faultSettings = {})
    {
        model = std::make_unique<ControllerModel>(settings);
        faults = FaultInjector(faultSettings);
        QString error;
        ASSERT_TRUE(model->AttachLog(dir.filePath(QStringLiteral("commands.log")), &error));
        udp = std::make_unique<UdpFrontEnd>(*model, faults, transport->receivePort());
        ASSERT_TRUE(udp->Bind(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        transport->setActiveLinkUdp(true);
        ASSERT_TRUE(
            transport->SetUdpDestination(QStringLiteral("127.000.000.001"), udp->localPort()));
    }

    void StartSerial()
    {
        model = std::make_unique<ControllerModel>(ControllerModel::Settings{});
        pty = std::make_unique<PtyFrontEnd>(*model, faults, 0);
        QString error;
        const QString link = dir.filePath(QStringLiteral("ttyDK"));
        ASSERT_TRUE(pty->Open(link, &error)) << error.toStdString();
        transport->setActiveLinkUdp(false);
        serialLink = std::make_unique<PinnedPortLink>(*transport, link);
        engine = std::make_unique<ProjectTransfer>(*serialLink, *store, feedback);
    }

    std::vector<RingImage> StampedSlots(int rings) const
    {
        std::vector<RingImage> expected;
        for (int r = 0; r < rings; ++r) {
            expected.push_back(store->slot(r));
            StampRingFrame(expected.back(), true);
        }
        return expected;
    }

    QByteArray Flash(EmulatorFlash::Region region, qsizetype offset, qsizetype count) const
    {
        return model->flash().Read(region, offset, count).value_or(QByteArray());
    }

    static QByteArray Bytes(layout::ConstBytes bytes)
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    }

    QList<QByteArray> Commands() const
    {
        QFile log(dir.filePath(QStringLiteral("commands.log")));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return log.readAll().split('\n');
    }

    QTemporaryDir dir;
    std::unique_ptr<ControllerModel> model;
    FaultInjector faults;
    std::unique_ptr<UdpFrontEnd> udp;
    std::unique_ptr<PtyFrontEnd> pty;
    std::unique_ptr<CommandTransport> transport =
        std::make_unique<CommandTransport>(0, dir.filePath(QStringLiteral("config.str")));
    std::unique_ptr<PinnedPortLink> serialLink;
    std::unique_ptr<ProjectStore> store = std::make_unique<ProjectStore>();
    RecordingFeedback feedback;
    std::unique_ptr<ProjectTransfer> engine =
        std::make_unique<ProjectTransfer>(*transport, *store, feedback);
};

const QByteArray kZeroHex(1024, '0');

} // namespace

// Every answer comes twice, the copy only after the next command went out, just before that
// command's own answer: each copy is known as such, and the load, its read-back and the
// download give the project's bytes.
TEST_F(EmulatorTransferTest, ALateCopyOfAnAnswerIsNotTakenForTheNextCommand)
{
    ControllerModel controller({});
    FakeUdpController peer;
    QByteArray previous;
    peer.answer = [&](const QByteArray& command) {
        if (!previous.isEmpty())
            peer.sendTo(transport->receivePort(), previous);
        previous = controller.Execute(command);
        return previous;
    };
    transport->setActiveLinkUdp(true);
    ASSERT_TRUE(transport->SetUdpDestination(QStringLiteral("127.000.000.001"), peer.port()));
    MakeRings(*store, 1, 2);
    const auto expected = StampedSlots(1);
    engine->setVerifyLoad(true);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    store->NewProject();
    ASSERT_EQ(engine->DownloadProject(), 1);
    EXPECT_TRUE(store->slot(0) == expected[0]);
}

// On a slow link "get ver" is answered later than one wait: the controller still has four rings,
// so the unused ones are erased, without the question meant for older firmware.
TEST_F(EmulatorTransferTest, ALateAnswerToGetVerIsNoOlderFirmware)
{
    ControllerModel controller({});
    FakeUdpController peer;
    peer.answer = [&controller](const QByteArray& command) { return controller.Execute(command); };
    peer.delayOf = [](const QByteArray& command) { return command == "get ver" ? 300 : 0; };
    transport->setActiveLinkUdp(true);
    ASSERT_TRUE(transport->SetUdpDestination(QStringLiteral("127.000.000.001"), peer.port()));
    MakeRings(*store, 1, 2);
    engine->setVerifyLoad(true);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    EXPECT_TRUE(feedback.questions.empty())
        << feedback.questions.join(QLatin1Char('\n')).toStdString();
    for (const char* line : {"Стираем кольцо: 2", "Стираем кольцо: 4", "Кольцо 4 в ДК стёрто."})
        EXPECT_TRUE(feedback.statusLog.contains(QString::fromUtf8(line))) << line;
}

TEST_F(EmulatorTransferTest, TwoRingUploadWritesTwoRingsAndErasesTheOthers)
{
    StartUdp();
    MakeRings(*store, 2, 2);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = StampedSlots(2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Flash(EmulatorFlash::Region::Project, r * 10880, 10880),
                  Bytes(expected[r].project));
        EXPECT_EQ(Flash(EmulatorFlash::Region::Programs, r * 106536, 106536),
                  Bytes(expected[r].programs));
    }
    for (int r = 2; r < 4; ++r) {
        EXPECT_EQ(Flash(EmulatorFlash::Region::Project, r * 10880, 513),
                  QByteArray(512, 0) + '\xFF');
        EXPECT_EQ(Flash(EmulatorFlash::Region::Programs, r * 106536, 513),
                  QByteArray(512, 0) + '\xFF');
    }
    const auto commands = Commands();
    for (const char* erase : {"proj_flashwr 5500 512 ", "progs_flashwr 34050 512 ",
                              "proj_flashwr 7F80 512 ", "progs_flashwr 4E078 512 "})
        EXPECT_TRUE(commands.contains(erase + kZeroHex)) << erase;
    const auto ring2 = std::find_if(commands.begin(), commands.end(), [](const QByteArray& c) {
        return c.startsWith("proj_flashwr 2A80 512 ");
    });
    ASSERT_NE(ring2, commands.end());
    EXPECT_EQ(ring2->size(), 22 + 1024);
    EXPECT_EQ(feedback.statusLog.back(), QStringLiteral("Всё загружено!"));
}

TEST_F(EmulatorTransferTest, FourRingsSurviveTenPercentOfAnswersLost)
{
    // "get ver" has a single attempt by design, so the loss starts with the first ring: what is
    // tested here is that every packet gets through its attempts.
    StartUdp();
    feedback.onStatusLine = [&](const QString& line) {
        if (line == QStringLiteral("Загружаем кольцо: 1")
            || line == QStringLiteral("Выгружаем конфигурацию: 1 кольцо."))
            faults = FaultInjector(FaultInjector::Settings{0.1, 0, 0, 7});
    };
    MakeRings(*store, 4, 5);
    // Directions beyond the first two open in no phase: the safety warning is answered Yes.
    feedback.answerYes = true;
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = StampedSlots(4);
    const auto commands = Commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QByteArray& c) {
        return c.startsWith("progs_flashwr 68078 40 ");
    }));
    EXPECT_GT(commands.size(), 924 + 2 + 90) << "about one answer in ten was lost and sent again";

    faults = FaultInjector();
    store->NewProject();
    ASSERT_EQ(engine->DownloadProject(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(store->slot(r) == expected[r]) << "ring " << r + 1;
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Выгружено колец: 4"));
}

TEST_F(EmulatorTransferTest, SealReadsSentTogetherSurviveLostAndDoubledAnswers)
{
    StartUdp();
    MakeRings(*store, 4, 5);
    feedback.answerYes = true;
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = transfer::SealsOfLoad(*store);
    // A lost answer hands the later ones of the batch to earlier reads, and a doubled one takes
    // the place of the next: each such read must be read again, alone.
    const struct {
        const char* name;
        FaultInjector::Settings faults;
    } cases[] = {
        {"none", {}},
        {"a third lost", {.drop = 0.3, .seed = 3}},
        {"a third doubled", {.seed = 5, .duplicate = 0.3}},
        {"both", {.drop = 0.2, .seed = 11, .duplicate = 0.2}},
    };
    for (const auto& c : cases) {
        faults = FaultInjector(c.faults);
        ProjectTransfer reader(*transport, feedback);
        const auto seals = reader.ReadSeals(layout::kMaxRings + 1);
        EXPECT_TRUE(seals.answered) << c.name;
        EXPECT_EQ(seals.ringsHeld, 4) << c.name;
        EXPECT_EQ(seals.rings, expected) << c.name;
    }
}

TEST_F(EmulatorTransferTest, CorruptedAnswersStoreNothingCorrupt)
{
    StartUdp();
    MakeRings(*store, 2, 2);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = StampedSlots(2);
    faults = FaultInjector(FaultInjector::Settings{0, 0.02, 0, 3});
    store->NewProject();
    const RingImage before = store->current();
    const int read = engine->DownloadProject().value_or(-1);
    ASSERT_GE(read, 0);
    ASSERT_LE(read, 2);
    // A changed character that is no hex digit fails its attempt and is read again; a changed hex
    // digit gets through the packet but not the ring's CRC, which ends the read-back there.
    // Either way every ring that is stored is the ring that was loaded.
    if (read < 2) {
        EXPECT_TRUE(
            feedback.statusLog.join(QLatin1Char('\n')).contains(QStringLiteral("не совпадает!")));
    }
    for (int r = 0; r < read; ++r)
        EXPECT_TRUE(store->slot(r) == expected[r]) << "ring " << r + 1;
    if (read == 0) {
        EXPECT_TRUE(store->current() == before);
    }
}

TEST_F(EmulatorTransferTest, OlderControllerTakesRingOneAtItsAbsoluteAddresses)
{
    StartUdp({ControllerModel::Protocol::Older, 1, 0});
    MakeRings(*store, 2, 2);
    feedback.answerYes = true;
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    EXPECT_EQ(feedback.questions.size(), 1);
    const auto commands = Commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QByteArray& c) {
        return c.startsWith("pflashwr 3A00 128 ");
    }));
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QByteArray& c) {
        return c.startsWith("pflashwr 4D000 40 ");
    }));
    const auto expected = StampedSlots(1);
    store->NewProject();
    ASSERT_EQ(engine->DownloadProject(), 1);
    EXPECT_TRUE(store->slot(0) == expected[0]);
}

TEST_F(EmulatorTransferTest, SerialAnswersWithTheirCarriageReturnReadBack)
{
    StartSerial();
    MakeRings(*store, 1, 2);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = StampedSlots(1);
    store->NewProject();
    ASSERT_EQ(engine->DownloadProject(), 1);
    EXPECT_TRUE(store->slot(0) == expected[0]);
    EXPECT_EQ(transport->answerText().right(1), "\r");
}

TEST_F(EmulatorTransferTest, ReadBackOfThreeRingsMakesRingOneCurrent)
{
    StartUdp();
    MakeRings(*store, 3, 2);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = StampedSlots(3);
    store->SelectRing(2, true);
    ASSERT_EQ(engine->DownloadProject(), 3);
    EXPECT_EQ(store->currentRing(), 0);
    EXPECT_TRUE(store->current() == expected[0]);
    EXPECT_TRUE(store->slot(2) == expected[2]);
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Кольцо 4 в ДК не содержит проекта.")));
}

TEST_F(EmulatorTransferTest, ACancelWhileRingThreeIsReadKeepsTwoRings)
{
    StartUdp();
    MakeRings(*store, 4, 5);
    // Directions beyond the first two open in no phase: the safety warning is answered Yes.
    feedback.answerYes = true;
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    feedback.onStatusLine = [&](const QString& line) {
        if (line == QStringLiteral("Выгружаем конфигурацию: 3 кольцо."))
            engine->DownloadProject();
    };
    ASSERT_EQ(engine->DownloadProject(), 2);
    EXPECT_EQ(store->ringCount(), 2);
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Выгружено колец: 2"));
}

TEST_F(EmulatorTransferTest, TheMonitorShowsTheEmulatorsState)
{
    StartUdp();
    StateMonitor monitor(*transport);
    QSignalSpy received(&monitor, &StateMonitor::stateReceived);
    monitor.setRing(2);
    ASSERT_TRUE(monitor.Start());
    ASSERT_TRUE(received.wait(3000));
    monitor.Stop();
    EXPECT_EQ(monitor.answerMap().value("RING"), "2");
    EXPECT_EQ(monitor.answerMap().value("WORK"), "NONE") << "an erased flash runs nothing";
    EXPECT_EQ(monitor.answerMap().value("RED_CHANNEL").size(), 8u);
}

TEST_F(EmulatorTransferTest, DuplicatedAnswersAndARefusedPacketLoadEveryPacketOnce)
{
    // Every answer twice, and the first write of ring 1's fifth packet refused: a spare answer
    // taken for the next packet would leave that packet unwritten.
    FaultInjector::Settings faultSettings;
    faultSettings.duplicate = 1;
    faultSettings.refuseCommand = 2 + 5; // after the probe and "get ver"
    StartUdp({}, faultSettings);
    engine->setVerifyLoad(true);
    ASSERT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Loaded);
    const auto expected = StampedSlots(1);
    EXPECT_EQ(Flash(EmulatorFlash::Region::Project, 0, 10880), Bytes(expected[0].project));
    EXPECT_EQ(Flash(EmulatorFlash::Region::Programs, 0, 106536), Bytes(expected[0].programs));
    EXPECT_TRUE(feedback.statusLog.contains(QStringLiteral("Кольцо 1 в ДК совпадает с проектом.")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Проект успешно загружен!"));
}

TEST_F(EmulatorTransferTest, ALoadThatDoesNotReadBackAsSentFails)
{
    StartUdp();
    engine->setVerifyLoad(true);
    // A packet acknowledged but not kept as sent: the controller's copy differs by one byte.
    feedback.onStatusLine = [&](const QString& line) {
        if (line == QStringLiteral("Проверяем кольцо: 1"))
            model->flash().Write(EmulatorFlash::Region::Programs, 5000, QByteArray(1, '\x77'));
    };
    EXPECT_EQ(engine->UploadProject(), ProjectTransfer::UploadResult::Failed);
    EXPECT_TRUE(
        feedback.statusLog.contains(QStringLiteral("Кольцо 1 в ДК не совпадает с проектом!")));
    EXPECT_FALSE(feedback.statusLog.contains(QStringLiteral("Всё загружено!")));
    EXPECT_EQ(feedback.lastNotice(), QStringLiteral("Сбой загрузки проекта!"));
}

// A link that answers after an attempt's wait (300 ms over UDP, where an attempt waits 220 ms):
// the polls are answered, late, and the monitor says so rather than calling the controller silent.
TEST_F(EmulatorTransferTest, OnASlowLinkThePollsAreAnsweredLate)
{
    FaultInjector::Settings slow;
    slow.delayMs = 300;
    StartUdp({}, slow);
    StateMonitor monitor(*transport);
    QSignalSpy answered(&monitor, &StateMonitor::stateReceived);
    QSignalSpy silent(&monitor, &StateMonitor::controllerSilent);
    QSignalSpy slowChanges(&monitor, &StateMonitor::linkSlowChanged);
    ASSERT_TRUE(monitor.Start());
    for (int poll = 0; poll < StateMonitor::kSilentPolls; ++poll)
        monitor.PollState();
    monitor.Stop();
    EXPECT_EQ(answered.count(), StateMonitor::kSilentPolls);
    EXPECT_EQ(silent.count(), 0);
    ASSERT_EQ(slowChanges.count(), 1);
    EXPECT_TRUE(slowChanges[0][0].toBool());
    EXPECT_EQ(monitor.answerMap().value("RING"), "1");
}

// One exchange at a time: a command pressed while a poll waits, and a poll due while a command
// waits, each get their own answer.
TEST_F(EmulatorTransferTest, ACommandAndAPollNeverTakeEachOthersAnswer)
{
    FaultInjector::Settings slow;
    slow.delayMs = 60;
    StartUdp({}, slow);
    StateMonitor monitor(*transport);
    ASSERT_TRUE(monitor.Start());
    bool infoAnswered = false;
    QByteArray info;
    const auto askInfo = [&] {
        infoAnswered = transport->SendCommandRetry("get info", 1);
        info = transport->answerText();
    };

    // "Прочитать" while the poll's "get state" waits.
    QTimer::singleShot(20, transport.get(), askInfo);
    monitor.PollState();
    EXPECT_TRUE(infoAnswered);
    EXPECT_TRUE(info.startsWith("dk-emulator")) << info.toStdString();
    EXPECT_EQ(monitor.answerMap().value("RING"), "1") << "the poll keeps its own answer";

    // The poll falls due while "get info" waits: it is skipped, not sent in between.
    const qsizetype commandsBefore = Commands().size();
    QTimer::singleShot(20, transport.get(), [&] { monitor.PollState(); });
    askInfo();
    monitor.Stop();
    EXPECT_TRUE(infoAnswered);
    EXPECT_TRUE(info.startsWith("dk-emulator")) << info.toStdString();
    EXPECT_EQ(Commands().mid(commandsBefore - 1), (QList<QByteArray>{"get info", ""}));
}
