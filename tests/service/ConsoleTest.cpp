// The command console over both links, with the configurator's transport and a controller on
// loopback UDP or a pseudo-terminal.

// lib
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "link/FakePeers.h"
#include "service/Unit12.h"
#include "support/AppFixture.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens the console before each test so that its widgets exist and can be found by object name.
// AppFixture supplies the windows and the transport that every helper below uses.
class ConsoleTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        console()->OpenWindow();
    }

    TForm12* console() { return windows->console(); }
    QLineEdit* commandLine() { return find<QLineEdit>(console(), "EditCommand"); }
    QString received() { return find<QPlainTextEdit>(console(), "MemoReceived")->toPlainText(); }
    // Emits activated with the entry's index, as a user's pick does, since the console fills its
    // command line from that signal. findText gives -1 for text that is not in the list.
    void Choose(const QString& command)
    {
        auto* list = find<QComboBox>(console(), "ComboBoxCommands");
        emit list->activated(list->findText(command));
    }
    void PressSend() { click(console(), "ButtonSend"); }

    // The destination address is written with zero-padded octets. ASSERT_TRUE inside this void
    // helper only leaves the helper, so the test itself goes on after a failure.
    void UseUdp(FakeUdpController& controller)
    {
        ASSERT_TRUE(transport->StartUdp());
        transport->setActiveLinkUdp(true);
        ASSERT_TRUE(transport->SetUdpDestination(u"127.000.000.001"_s, controller.port()));
    }
    // Lets the event loop run until the controller has received `count` commands (or a while).
    static void WaitForCommands(const std::vector<QByteArray>& commands, std::size_t count)
    {
        // At most 200 rounds of 5 ms, about one second, and it stops early once enough commands
        // have arrived. It never fails by itself: the caller's assertions do.
        for (int i = 0; i < 200 && commands.size() < count; ++i)
            ProcessEventsFor(5);
    }
};

} // namespace

TEST_F(ConsoleTest, TheCommandLineStartsEmptyAndTheListFillsIt)
{
    EXPECT_EQ(commandLine()->text(), QString());
    // The list holds exactly these ten entries in this order, and it is not editable, so the only
    // way to change the command line is to pick an entry.
    auto* list = find<QComboBox>(console(), "ComboBoxCommands");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    EXPECT_EQ(entries,
              (QStringList{u"help"_s, u"ifconfig"_s, u"get state"_s, u"get gps_time"_s,
                           u"get ds1390_time"_s, u"get info"_s, u"get lineADC"_s, u"get linePWM"_s,
                           u"get sensors"_s, u"send485 6 010203040506"_s}));
    EXPECT_FALSE(list->isEditable());
    Choose(u"get info"_s);
    EXPECT_EQ(commandLine()->text(), u"get info"_s);
    // The example line that the command line once started with is the list's last entry.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(commandLine()->text(), u"send485 6 010203040506"_s);
}

TEST_F(ConsoleTest, EachCommandSentIsItsOwnLineMarkedAsSent)
{
    FakeUdpController controller;
    controller.answer = [](const QByteArray& command) { return "SUCCESS:" + command + " ok"; };
    UseUdp(controller);

    // The first command goes by mouse. For the second, Ctrl+A selects the old text so that the
    // typed text replaces it, and Return sends it.
    QTest::keyClicks(commandLine(), u"get info"_s);
    QTest::mouseClick(find<QPushButton>(console(), "ButtonSend"), Qt::LeftButton);
    WaitForCommands(controller.received, 1);
    // After the command reaches the controller, the answer still needs some event-loop time to
    // reach the console's text.
    ProcessEventsFor(50);
    QTest::keyClick(commandLine(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(commandLine(), u"help"_s);
    QTest::keyClick(commandLine(), Qt::Key_Return);
    WaitForCommands(controller.received, 2);
    ProcessEventsFor(50);
    ASSERT_EQ(controller.received, (std::vector<QByteArray>{"get info", "help"}));
    EXPECT_EQ(received(), u">> get info\nSUCCESS:get info ok\n>> help\nSUCCESS:help ok"_s);
}

// What the configurator sends reads as sent, not as an answer: the clock set of the controller
// window, and the monitor's polls unless "Показывать опросы" is cleared, answers and all.
TEST_F(ConsoleTest, EveryCommandTheConfiguratorSendsIsMarkedAndPollsCanBeHidden)
{
    FakeUdpController controller;
    controller.answer = [](const QByteArray& command) {
        if (command.startsWith("get state"))
            return QByteArray("SUCCESS: WORK=PROGRAM PROGRAM=1");
        if (command == "get ds1390_time")
            return QByteArray("SUCCESS:01.03.2024-08:00:00");
        return "SUCCESS:" + command + " ok";
    };
    UseUdp(controller);
    auto* form = windows->controller();
    form->OpenWindow();
    auto* pages = find<QTabWidget>(form, "PageControl1");
    // Tab 4 of the controller window holds the clock sync button. The click both sends the set
    // command and records it in the console, as a sent line followed by its answer.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(4).center());
    QTest::mouseClick(find<QPushButton>(form, "ButtonSyncWithPc"), Qt::LeftButton);
    const QStringList clockLines = received().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(clockLines.size(), 2) << received().toStdString();
    EXPECT_TRUE(clockLines[0].startsWith(u">> set ds1390_time "_s)) << clockLines[0].toStdString();
    EXPECT_TRUE(clockLines[1].startsWith(u"SUCCESS:set ds1390_time "_s));

    auto* polls = find<QCheckBox>(console(), "CheckBoxPolls");
    EXPECT_TRUE(polls->isChecked()) << "polls are shown at first";
    // Tab 0's watch button starts monitoring. The text is then cleared and one PollState runs,
    // which sends, in this order, get ds1390_time, get state 1 and get lines, each line shown with
    // its answer.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
    QTest::mouseClick(find<QToolButton>(form, "SpeedButtonWatch"), Qt::LeftButton);
    find<QPlainTextEdit>(console(), "MemoReceived")->clear();
    form->monitor()->PollState();
    ProcessEventsFor(20);
    EXPECT_EQ(received(), u">> get ds1390_time\nSUCCESS:01.03.2024-08:00:00\n>> get state 1\n"
                          u"SUCCESS: WORK=PROGRAM PROGRAM=1\n>> get lines\nSUCCESS:get lines ok"_s);

    // A click 5 px from the left edge lands on the box itself. Once the box is cleared, polls and
    // their answers leave no trace at all.
    QTest::mouseClick(polls, Qt::LeftButton, {}, QPoint(5, polls->height() / 2));
    EXPECT_FALSE(polls->isChecked());
    find<QPlainTextEdit>(console(), "MemoReceived")->clear();
    form->monitor()->PollState();
    ProcessEventsFor(20);
    EXPECT_EQ(received(), QString());
    // A command of one's own still shows with its answer: back in the console, as a person
    // clicks into its command line.
    // (The offscreen platform activates no window on a click: Enter is the console's shortcut.)
    QApplication::setActiveWindow(console());
    QTest::mouseClick(commandLine(), Qt::LeftButton);
    QTest::keyClicks(commandLine(), u"help"_s);
    QTest::keyClick(commandLine(), Qt::Key_Return);
    // Waits for one more command than the controller had already received before Return.
    WaitForCommands(controller.received, controller.received.size() + 1);
    ProcessEventsFor(50);
    EXPECT_EQ(received(), u">> help\nSUCCESS:help ok"_s);
}

TEST_F(ConsoleTest, OverUdpEachCommandIsOneDatagramWithoutLineEnding)
{
    FakeUdpController controller;
    controller.answer = [](const QByteArray& command) { return "SUCCESS:" + command + " ok"; };
    UseUdp(controller);

    Choose(u"get info"_s);
    PressSend();
    WaitForCommands(controller.received, 1);
    ASSERT_EQ(controller.received, std::vector<QByteArray>{"get info"});
    ProcessEventsFor(50);
    EXPECT_EQ(received(), u">> get info\nSUCCESS:get info ok"_s);

    // Enter in the command line sends as well; an empty line is an empty datagram; the text
    // travels in Windows-1251.
    commandLine()->setText(u"тест"_s);
    // Both Return and the keypad's Enter send. The emptied line still goes out, as a datagram with
    // no bytes.
    QTest::keyClick(commandLine(), Qt::Key_Return);
    commandLine()->clear();
    QTest::keyClick(commandLine(), Qt::Key_Enter);
    WaitForCommands(controller.received, 3);
    ASSERT_EQ(controller.received.size(), 3u);
    // Compared as raw bytes, since the controller gets the encoded text, not UTF-8.
    EXPECT_EQ(controller.received[1], "\xF2\xE5\xF1\xF2");
    EXPECT_EQ(controller.received[2], QByteArray());
}

TEST_F(ConsoleTest, OverSerialEachCommandEndsWithCrLfAndHidingClosesThePort)
{
    FakeSerialController controller;
    // The answer arrives in two pieces; the test only requires the second piece's text to show in
    // the console.
    controller.pieces = {"SUCC", "ESS: DK\r\n"};
    transport->setActiveLinkUdp(false);
    transport->setSerialPortName(controller.path());

    Choose(u"get info"_s);
    PressSend();
    commandLine()->clear();
    PressSend();
    WaitForCommands(controller.commands, 2);
    // Commands are recorded by their line ending, so the empty line still sent a bare line end,
    // recorded as an empty command.
    EXPECT_EQ(controller.commands, (std::vector<QByteArray>{"get info", ""}));
    ProcessEventsFor(100);
    EXPECT_TRUE(received().contains(u"ESS: DK"_s));
    EXPECT_TRUE(transport->isSerialOpen());
    // Hiding the console releases the serial port.
    console()->hide();
    EXPECT_FALSE(transport->isSerialOpen());
}

TEST_F(ConsoleTest, TheReceivedTextKeepsItsLatestLines)
{
    // kReceivedLines + 5 lines end in "10005", so kReceivedLines is 10000. Each line's CR LF makes
    // exactly one block, and only the latest kReceivedLines blocks are kept.
    for (int i = 1; i <= TForm12::kReceivedLines + 5; ++i)
        console()->AddLine(QString::number(i) + u"\r\n"_s);
    auto* text = find<QPlainTextEdit>(console(), "MemoReceived");
    EXPECT_EQ(text->blockCount(), TForm12::kReceivedLines);
    EXPECT_TRUE(text->toPlainText().endsWith(u"\n10005"_s));
}
