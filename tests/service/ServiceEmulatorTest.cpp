// The service engines through the configurator's transport against the emulator, over loopback
// UDP and a pseudo-terminal.

// lib
#include "controller/CommandTransport.h"
#include "controller/PinnedPortLink.h"
#include "frontends/PtyFrontEnd.h"
#include "frontends/UdpFrontEnd.h"
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "qt/Cp1251.h"
#include "service/JournalReader.h"
#include "service/RecordingFrame.h"
#include "service/ServiceCommands.h"
#include "service/TestMode.h"

// Qt
#include <QSignalSpy>
#include <QTemporaryDir>

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class ServiceEmulatorTest : public ::testing::Test {
protected:
    // Replaces the model, so each call starts from a fresh controller with journalRecords entries;
    // the front ends hold *model, so the model must be made before them.
    void StartUdp(int journalRecords = 10)
    {
        model = std::make_unique<ControllerModel>(ControllerModel::Settings{{}, 4, journalRecords});
        // The transport's own UDP side must be started first, as the front end is given
        // transport.receivePort() to answer to; an ASSERT here leaves only this helper, not the
        // test.
        ASSERT_TRUE(transport.StartUdp());
        udp = std::make_unique<UdpFrontEnd>(*model, faults, transport.receivePort());
        QString error;
        // Port 0 lets the system pick a free port, which udp->localPort() then reports as the
        // destination below.
        ASSERT_TRUE(udp->Bind(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        transport.setActiveLinkUdp(true);
        // The zero-padded address form must be accepted by SetUdpDestination, or the assertion
        // stops the helper.
        ASSERT_TRUE(transport.SetUdpDestination(u"127.000.000.001"_s, udp->localPort()));
    }

    // Returns the link the reader is built on; EXPECT rather than ASSERT is used inside, since an
    // ASSERT cannot be used in a function that returns a value.
    CommandLink& StartSerial(int journalRecords)
    {
        model = std::make_unique<ControllerModel>(ControllerModel::Settings{{}, 4, journalRecords});
        pty = std::make_unique<PtyFrontEnd>(*model, faults, 0);
        QString error;
        // The pseudo-terminal's path sits in the temporary directory, so it goes with the
        // directory.
        const QString path = dir.filePath(u"ttyDK"_s);
        EXPECT_TRUE(pty->Open(path, &error)) << error.toStdString();
        // The transport is switched off UDP before the pinned link is made, so its commands go
        // over the serial path.
        transport.setActiveLinkUdp(false);
        serial = std::make_unique<PinnedPortLink>(transport, path);
        return *serial;
    }

    // Runs a reading to its end on the reader's own timers; the progress shown on the way.
    std::vector<int> Read(JournalReader& reader)
    {
        std::vector<int> progress;
        // The reader outlives this call (an erase reads again): the guard ends the connection
        // together with the vector it fills.
        QObject guard;
        QObject::connect(&reader, &JournalReader::progressChanged, &guard,
                         [&progress](int percent) { progress.push_back(percent); });
        QSignalSpy finished(&reader, &JournalReader::finished);
        reader.ReadJournal();
        // A reading that ended within ReadJournal emits finished before the spy could catch it, so
        // the wait is made only while the reader is still busy; it is given up to ten seconds.
        if (reader.busy()) {
            EXPECT_TRUE(finished.wait(10000));
        }
        return progress;
    }

    QTemporaryDir dir;
    std::unique_ptr<ControllerModel> model;
    FaultInjector faults;
    // Members are built in declaration order, so dir is declared above and already exists when
    // this initializer calls dir.filePath; the transport's file then lives inside the temporary
    // directory.
    CommandTransport transport{0, dir.filePath(u"config.str"_s)};
    std::unique_ptr<UdpFrontEnd> udp;
    std::unique_ptr<PtyFrontEnd> pty;
    std::unique_ptr<PinnedPortLink> serial;
    RecordingFrame frame;
};

} // namespace

// With 45 records the progress goes 0, two ticks on the way, then 100.
TEST_F(ServiceEmulatorTest, TheJournalOverUdpInThreeTicksThenErased)
{
    StartUdp(45);
    JournalReader reader(transport, frame);
    EXPECT_EQ(Read(reader), (std::vector<int>{0, 43, 86, 100}));
    EXPECT_EQ(frame.status(), u"Журнал прочитан! Всего записей прочитано: 45"_s);
    EXPECT_EQ(FromCp1251(reader.grid().record(0)), u"01.03.2024 08:00:00 Включение питания"_s);

    // One yes for the erase question; the reader then reads again and finds nothing.
    frame.answers = {true};
    EXPECT_TRUE(reader.EraseJournal());
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::Empty);
    EXPECT_EQ(reader.grid().rows(), 0);
}

// Three records over the pseudo-terminal; the reading ends on the controller's end marker, not on
// an empty answer.
TEST_F(ServiceEmulatorTest, TheJournalOverSerialWhereTheCountEndsWithACarriageReturn)
{
    JournalReader reader(StartSerial(3), frame);
    Read(reader);
    EXPECT_EQ(reader.outcome(), JournalReader::Outcome::EndMarker);
    EXPECT_EQ(reader.grid().rows(), 3);
    EXPECT_EQ(frame.status(), u"Журнал прочитан! Всего записей прочитано: 3"_s);
    // The serial answer keeps its carriage return; the record is what the controller sent.
    EXPECT_EQ(FromCp1251(reader.grid().record(2)),
              u"01.03.2024 08:03:14 Изменение ФАЗ: фаза 2\r"_s);
}

TEST_F(ServiceEmulatorTest, ClockInformationAndTestModeOverUdp)
{
    StartUdp();
    ServiceCommands commands(transport, frame);
    ASSERT_EQ(commands.SetClock(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3))),
              CommandOutcome::Succeeded);
    const auto clock = commands.ReadClock();
    ASSERT_EQ(clock.outcome, CommandOutcome::Succeeded);
    EXPECT_TRUE(clock.answer.startsWith("01.03.2024-09:05:0")) << clock.answer.toStdString();
    EXPECT_TRUE(commands.ReadInfo().answer.startsWith("dk-emulator"));

    TestMode testMode(transport, frame);
    // A pause that returns at once keeps the lamp checks from slowing the test.
    testMode.setPause([](int) {});
    QStringList results;
    QObject::connect(&testMode, &TestMode::resultLine,
                     [&results](const QString& line) { results << line; });
    ASSERT_EQ(testMode.SwitchTestModeOn(), CommandOutcome::Succeeded);
    testMode.SwitchOutputOn(3, TestMode::Colour::Red);
    testMode.SwitchOutputOn(8, TestMode::Colour::Green);
    // Each switched output adds three lines: the channel with its colour letter, the switch result
    // and the measurement.
    EXPECT_EQ(results, (QStringList{u"Канал 3 К"_s, u"ВКЛ!"_s, u"Ток есть."_s, u"Канал 8 З"_s,
                                    u"ВКЛ!"_s, u"Напряжение есть."_s}));
    EXPECT_TRUE(model->testMode());
    EXPECT_EQ(testMode.SwitchTestModeOff(), CommandOutcome::Succeeded);
    EXPECT_FALSE(model->testMode());

    // The forced mode goes through the same frame, whose last status line reports it.
    testMode.SetForcedMode(TestMode::ForcedMode::Off);
    EXPECT_EQ(frame.status(), u"OK. ОС установлен"_s);
}
