// lib
#include "controller/SignalHeadsView.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "link/FakeController.h"
#include "params/DirectionRules.h"
#include "support/AppFixture.h"
#include "support/SafetyProjects.h"

// Qt
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QToolButton>

using namespace layout;

namespace {

// Opens the controller window with a FakeController as its command link, set before OpenWindow.
// Each test then scripts the fake and checks the commands it got in sent and the number of link
// closes.
class ControllerWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form()->setCommandLink(controller);
        form()->OpenWindow();
    }

    TForm10* form() { return windows->controller(); }
    QPushButton* button(const char* name) { return find<QPushButton>(form(), name); }
    QString text(const char* name) { return find<QLabel>(form(), name)->text(); }
    QString column(const char* name) { return find<QPlainTextEdit>(form(), name)->toPlainText(); }
    QToolButton* watch() { return find<QToolButton>(form(), "SpeedButtonWatch"); }
    // The texts of all dialogs shown so far, in the order they appeared.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : dialogs.shown)
            texts << shown.text;
        return texts;
    }
    // Checks, in the middle of a transfer, that the running button offers the cancel and the
    // other one is disabled; then presses the running button again.
    void CancelWhileRunning(const char* running, const char* other)
    {
        EXPECT_EQ(button(running)->text(), QStringLiteral("ОТМЕНА!!!"));
        EXPECT_TRUE(button(running)->isEnabled());
        EXPECT_FALSE(button(other)->isEnabled());
        button(running)->click();
        // The cancelled transfer ends at its next attempt; until then nothing new may start.
        EXPECT_FALSE(button(running)->isEnabled());
        EXPECT_FALSE(button(other)->isEnabled());
    }
    // The idle state: both transfer buttons are enabled and show their own captions.
    void ExpectIdleButtons()
    {
        EXPECT_EQ(button("Button3")->text(), QStringLiteral("Загрузить проект в ДК"));
        EXPECT_EQ(button("Button2")->text(), QStringLiteral("Выгрузить проект из ДК"));
        EXPECT_TRUE(button("Button3")->isEnabled());
        EXPECT_TRUE(button("Button2")->isEnabled());
    }

    FakeController controller;
};

} // namespace

TEST_F(ControllerWindowTest, FrameWithSixTabsStatusLineAndOk)
{
    auto* pages = find<QTabWidget>(form(), "PageControl1");
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Состояние"), QStringLiteral("Загрузка/Выгрузка"),
                                 QStringLiteral("Тестирование"), QStringLiteral("Журнал"),
                                 QStringLiteral("Время"), QStringLiteral("Информация о ДК")}));
    // The window opens on its third tab, "Тестирование".
    EXPECT_EQ(pages->currentIndex(), 2);
    // The status label starts as three spaces, not empty.
    EXPECT_EQ(text("LabelStatus"), QStringLiteral("   "));
    form()->SetStatusLine(QStringLiteral("Готово"));
    EXPECT_EQ(find<QLineEdit>(form(), "EditStatus")->text(), QStringLiteral("Готово"));

    // With the watch running, OK must close the window, stop the monitor, release the watch button
    // and close the link at least once.
    watch()->click();
    ASSERT_TRUE(form()->monitor()->running());
    button("ButtonOk")->click();
    EXPECT_FALSE(form()->isVisible());
    EXPECT_FALSE(form()->monitor()->running());
    EXPECT_FALSE(watch()->isChecked());
    EXPECT_GE(controller.closes, 1);
}

TEST_F(ControllerWindowTest, PressingLoadThenCancelFailsTheLoadAndRestoresTheButtons)
{
    controller.onSend = [&](const std::string& command) {
        // rfind at position 0 matches only a prefix, so the cancel happens while a proj_flashwr
        // command with that first argument is being sent.
        if (command.rfind("proj_flashwr 0200 ", 0) == 0) {
            EXPECT_EQ(text("LabelStatus"), QStringLiteral("Загрузка..."));
            CancelWhileRunning("Button3", "Button2");
        }
    };
    button("Button3")->click();
    // The cancelled load ends as a failure: exactly one failure dialog, a log that notes the
    // interruption and ends with "ОШИБКА!", and an emptied status label.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Сбой загрузки проекта!")});
    ExpectIdleButtons();
    const QString log = find<QPlainTextEdit>(form(), "MemoStatus")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Операция прервана!")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("ОШИБКА!")));
    EXPECT_EQ(text("LabelStatus"), QString());
}

TEST_F(ControllerWindowTest, PressingReadBackThenCancelKeepsTheProject)
{
    controller.onSend = [&](const std::string& command) {
        // The read-back is cancelled at a proj_flashrd command with that first argument, so no
        // ring is read.
        if (command.rfind("proj_flashrd 0200 ", 0) == 0)
            CancelWhileRunning("Button2", "Button3");
    };
    // The copy is taken before the press, so the final check shows the store untouched.
    const RingImage before = store->current();
    button("Button2")->click();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Проект не выгружен")});
    ExpectIdleButtons();
    EXPECT_TRUE(store->current() == before);
}

TEST_F(ControllerWindowTest, AReadBackRefreshesTheMainWindowAndIsOneStepToUndo)
{
    const RingImage before = store->current();
    // Two rings, told apart by their first description byte ('a' and 'b'), are stamped and placed
    // in the fake controller for reading back.
    for (int r = 0; r < 2; ++r) {
        RingImage ring = store->current();
        ring.project[project::kDescription] = static_cast<std::uint8_t>('a' + r);
        StampRingFrame(ring, true);
        controller.storeRing(r, ring);
    }
    // The read-back reports the ring count, fills the main window's ring list with 2 entries and
    // leaves the progress bar at 100.
    button("Button2")->click();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Выгружено колец: 2")});
    EXPECT_EQ(find<QComboBox>(windows->main(), "ComboBox2")->count(), 2);
    EXPECT_EQ(find<QProgressBar>(form(), "ProgressBar1")->value(), 100);
    const RingImage read = store->current();

    // The whole read-back is one undo step. One undo brings back the single original ring, and one
    // redo brings back both rings read.
    auto* undo = find<QAction>(windows->main(), "ActionUndo");
    EXPECT_EQ(undo->text(), QStringLiteral("Отменить Выгрузка из ДК"));
    undo->trigger();
    EXPECT_TRUE(store->current() == before);
    EXPECT_EQ(store->ringCount(), 1);
    EXPECT_EQ(find<QComboBox>(windows->main(), "ComboBox2")->count(), 1);
    find<QAction>(windows->main(), "ActionRedo")->trigger();
    EXPECT_TRUE(store->current() == read);
    EXPECT_EQ(find<QComboBox>(windows->main(), "ComboBox2")->count(), 2);
}

TEST_F(ControllerWindowTest, ARefusedLoadLeavesBothButtonsIdle)
{
    // The edits go straight into the store's project; the ASSERT confirms this before the load is
    // pressed.
    auto record = DirectionRecord(store->current().project, 0);
    record[direction::kType] = 4; // "трам-лево" without a group on its red output
    record[direction::kRed1 + direction::kGroup] = 0;
    ASSERT_TRUE(TramDirectionsInvalid(*store));
    button("Button3")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отменено!"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Ошибка проекта: некорректное задание ТРАМВАЙНЫХ направлений"));
    // Nothing is loaded whatever the answer: one button.
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
    ExpectIdleButtons();
    // The refusal happens before any command is sent to the controller.
    EXPECT_TRUE(controller.sent.empty());
}

// A load refused after a successful one and a clock set: the window tells the refusal, nothing
// of what came before.
TEST_F(ControllerWindowTest, ARefusedLoadStartsAFreshLogAndStatusLine)
{
    // A successful load and a clock setting come first, so the log, status line and progress bar
    // hold earlier output when the refusal comes.
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.back().text, QStringLiteral("Проект успешно загружен!"));
    auto* pages = find<QTabWidget>(form(), "PageControl1");
    // Tab 4 is "Время", which holds the clock button; the click lands at the centre of that tab.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(4).center());
    QTest::mouseClick(button("ButtonSyncWithPc"), Qt::LeftButton);
    const auto* status = find<QLineEdit>(form(), "EditStatus");
    ASSERT_EQ(status->text(), QStringLiteral("Время установлено!!!"));

    auto record = DirectionRecord(store->current().project, 0);
    record[direction::kType] = 4; // "трам-лево" without a group on its red output
    record[direction::kRed1 + direction::kGroup] = 0;
    // Back to tab 1, "Загрузка/Выгрузка", for the refused load.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    const QString refusal =
        QStringLiteral("Отменено! Ошибка проекта: некорректное задание ТРАМВАЙНЫХ направлений");
    // The log and the status line hold only the refusal text, the console is emptied and the
    // progress bar is back to 0.
    EXPECT_EQ(find<QPlainTextEdit>(form(), "MemoStatus")->toPlainText(), refusal);
    EXPECT_EQ(find<QPlainTextEdit>(form(), "MemoConsole")->toPlainText(), QString());
    EXPECT_EQ(status->text(), refusal);
    EXPECT_EQ(find<QProgressBar>(form(), "ProgressBar1")->value(), 0);
}

// The safety verification before a load: an error refuses with the list, a warning asks and
// only Yes loads.
TEST_F(ControllerWindowTest, ThePlantedFaultsOfTheSafetyVerificationStopOrAskBeforeALoad)
{
    const auto faults = safetyprojects::PlantedFaults();
    // A sound crossing is rebuilt before each planting, so faults never add up. The lambda returns
    // the text of the named fault's first finding, or an empty string for an unknown name.
    const auto plant = [&](const char* name) {
        safetyprojects::MakeSoundCrossing(*store);
        for (const auto& fault : faults)
            if (fault.name == name) {
                fault.plant(*store);
                return QString::fromStdString(FindingText(fault.findings[0]));
            }
        return QString();
    };
    // An error refuses the load: one dialog captioned "Отменено!" that contains the finding, and
    // nothing is sent.
    const QString error = plant("short intergreen through an extra time");
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Отменено!"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(error)) << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(controller.sent.empty());
    ExpectIdleButtons();

    const QString warning = plant("basic time under its minimum");
    dialogs.shown.clear();
    // The queued No is the answer to the safety question, so the warning stops the load and
    // nothing is sent.
    dialogs.answers.push_back(QMessageBox::No);
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Проверка безопасности"));
    EXPECT_TRUE(dialogs.shown[0].text.contains(warning));
    EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(controller.sent.empty());

    dialogs.shown.clear();
    // With Yes the load goes ahead and finishes, and both buttons return to idle.
    dialogs.answers.push_back(QMessageBox::Yes);
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    EXPECT_FALSE(controller.sent.empty());
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Проект успешно загружен!"));
    ExpectIdleButtons();
}

TEST_F(ControllerWindowTest, WatchWithALinkThatDoesNotOpenStaysPressedWithoutPolling)
{
    // The link refuses to open, so the watch button stays pressed but no polling timer starts. A
    // direct PollState sends nothing either.
    controller.linkOpens = false;
    watch()->click();
    EXPECT_TRUE(watch()->isChecked());
    EXPECT_FALSE(form()->monitor()->timerActive());
    form()->monitor()->PollState();
    EXPECT_TRUE(controller.sent.empty());
}

TEST_F(ControllerWindowTest, TheMonitorShowsTheChosenRingAndTheOutputs)
{
    // Slider value 3 chooses ring 3, which the "get state 3" command then names.
    find<QSlider>(form(), "TrackBarRing")->setValue(3);
    EXPECT_EQ(text("PanelRing"), QStringLiteral("3"));
    store->current().project[project::kExtensionBlocks] = 1; // 16 outputs
    // lines is captured by reference in tamper, so the assignment further down changes the next
    // answer.
    QByteArray lines = "RED_CHANNEL=10 YEL_CHANNEL=" + QByteArray(20, '1') + " GREEN_CHANNEL=0";
    controller.tamper = [&](const std::string& command, QByteArray& answer) {
        if (command == "get state 3")
            answer = "WORK=PROGRAM PROGRAM=5 PROG_FAZA=3 LEVEL=PLAN";
        else if (command == "get lines")
            answer = lines;
    };
    watch()->click();
    form()->monitor()->PollState();
    // The first poll after the start reads the controller's clock first.
    EXPECT_EQ(controller.sent,
              (std::vector<std::string>{"get ds1390_time", "get state 3", "get lines"}));
    EXPECT_EQ(text("PanelState"), QStringLiteral("Программа"));
    EXPECT_EQ(text("PanelProgram"), QStringLiteral("5"));
    EXPECT_EQ(text("PanelProgramPhase"), QStringLiteral("3"));
    // PROG_FAZA fills both PanelProgramPhase and PanelPhase.
    EXPECT_EQ(text("PanelPhase"), QStringLiteral("3"));
    EXPECT_EQ(text("PanelSpecProgram"), QString());
    EXPECT_EQ(text("PanelSource"), QStringLiteral("ПЛАН"));
    // Each character is one output, numbered from 1: '1' shows "ВКЛ" and '0' shows "----".
    EXPECT_EQ(column("MemoRed"), QStringLiteral("1. ВКЛ\n2. ----"));
    // Twenty digits arrive, but the column shows 16 lines, one per output of the project.
    EXPECT_EQ(column("MemoYellow").split(QLatin1Char('\n')).size(), 16);
    // "GREEN_CHANNEL=0" keeps the column as it was, and it was empty before this first poll.
    EXPECT_EQ(column("MemoGreen"), QString());

    // "0" keeps a column; a missing key empties it.
    lines = "RED_CHANNEL=0";
    form()->monitor()->PollState();
    EXPECT_EQ(column("MemoRed"), QStringLiteral("1. ВКЛ\n2. ----"));
    EXPECT_EQ(column("MemoYellow"), QString());
}

TEST_F(ControllerWindowTest, TheOutputsScrollAtOnceByLinesWithinTheOutputsShown)
{
    store->current().project[project::kExtensionBlocks] = 8; // 72 outputs
    controller.tamper = [](const std::string& command, QByteArray& answer) {
        if (command == "get lines")
            answer = "RED_CHANNEL=" + QByteArray(80, '1') + " GREEN_CHANNEL=" + QByteArray(8, '1');
    };
    watch()->click();
    form()->monitor()->PollState();
    auto* scroll = find<QScrollBar>(form(), "ScrollBarOutputs");
    auto* red = find<QPlainTextEdit>(form(), "MemoRed");
    const auto firstLineShown = [](QPlainTextEdit* column) {
        return column->cursorForPosition(QPoint(1, 1)).block().text();
    };
    // 80 digits arrive, but only the 72 outputs are listed, more than the column shows at once.
    ASSERT_GT(scroll->maximum(), 0) << "72 lines do not fit";
    EXPECT_EQ(scroll->singleStep(), 1);

    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(firstLineShown(red), QStringLiteral("2. ВКЛ")) << "one line, without a poll";
    scroll->setValue(scroll->maximum());
    const int lastFirstLine = scroll->maximum() + 1;
    EXPECT_EQ(firstLineShown(red), QStringLiteral("%1. ВКЛ").arg(lastFirstLine));
    EXPECT_LT(lastFirstLine, 72) << "the end is the last output, not beyond";
    EXPECT_EQ(lastFirstLine + scroll->pageStep() - 1, 72) << "the last page ends at output 72";

    // A poll keeps the position.
    form()->monitor()->PollState();
    // The value stays at the maximum, so the same first line is shown after the poll.
    EXPECT_EQ(scroll->value(), lastFirstLine - 1);
    EXPECT_EQ(firstLineShown(red), QStringLiteral("%1. ВКЛ").arg(lastFirstLine));
}

TEST_F(ControllerWindowTest, HidingStopsPollingButKeepsWatchPressed)
{
    // Hiding alone must stop the monitor and close the link once, while the watch button keeps its
    // pressed state.
    watch()->click();
    ASSERT_TRUE(form()->monitor()->timerActive());
    const int closes = controller.closes;
    form()->hide();
    EXPECT_TRUE(watch()->isChecked());
    EXPECT_FALSE(form()->monitor()->running());
    EXPECT_EQ(controller.closes, closes + 1);
    form()->monitor()->PollState();
    EXPECT_TRUE(controller.sent.empty());
}

TEST_F(ControllerWindowTest, MinimizingIsNotHiding)
{
    // Counts the hide events the window system sends when the window is minimized.
    struct SpontaneousHides : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The bool adds 1 for each spontaneous Hide event. Returning false lets every event
            // through unchanged.
            count += event->type() == QEvent::Hide && event->spontaneous();
            return false;
        }
    } hides;
    form()->installEventFilter(&hides);
    watch()->click();
    const int closes = controller.closes;

    // Minimizing sends spontaneous hides, as the ASSERT confirms, but polling goes on and the link
    // stays open. Only hide() stops them.
    form()->showMinimized();
    ASSERT_GT(hides.count, 0);
    EXPECT_TRUE(form()->monitor()->timerActive());
    EXPECT_EQ(controller.closes, closes) << "the serial port stays open";
    form()->showNormal();
    EXPECT_TRUE(form()->monitor()->timerActive());
    EXPECT_TRUE(watch()->isChecked());

    form()->hide();
    EXPECT_FALSE(form()->monitor()->running());
    EXPECT_EQ(controller.closes, closes + 1);
}

TEST_F(ControllerWindowTest, HidingDuringAPollSendsNothingMore)
{
    watch()->click();
    // The first command of the poll hides the window, so the poll sends only the clock read and
    // the timer stops.
    controller.onSend = [&](const std::string&) { form()->hide(); };
    form()->monitor()->PollState();
    EXPECT_EQ(controller.sent, std::vector<std::string>{"get ds1390_time"});
    EXPECT_FALSE(form()->monitor()->timerActive());
}

TEST_F(ControllerWindowTest, AfterTheControllerFallsSilentTheStateIsGreyedUntilItAnswers)
{
    bool silent = false;
    // While silent is true, drop tells the fake to give no answer.
    controller.drop = [&](const std::string&) { return silent; };
    controller.tamper = [](const std::string& command, QByteArray& answer) {
        if (command == "get state 1")
            answer = "WORK=PROGRAM PROGRAM=2 PROG_FAZA=4 LEVEL=PLAN";
        else if (command == "get lines")
            answer = "RED_CHANNEL=10 YEL_CHANNEL=01 GREEN_CHANNEL=11";
    };
    const char* const panels[] = {"PanelState",        "PanelProgram",     "PanelPhase",
                                  "PanelProgramPhase", "PanelSpecProgram", "PanelSource"};
    const char* const columns[] = {"MemoRed", "MemoYellow", "MemoGreen"};
    // What the window shows of each: its text, and whether it reads as live.
    const auto shown = [&] {
        QStringList texts;
        for (const char* name : panels) {
            const auto* panel = find<QLabel>(form(), name);
            texts << panel->text() + (panel->isEnabled() ? QString() : QStringLiteral(" (grey)"));
        }
        for (const char* name : columns) {
            const auto* column = find<QPlainTextEdit>(form(), name);
            const QPalette& palette = column->palette();
            // A column counts as grey when its palette's Disabled and Active text colours differ.
            const bool grey = palette.color(QPalette::Disabled, QPalette::Text)
                              != palette.color(QPalette::Active, QPalette::Text);
            texts << column->toPlainText() + (grey ? QStringLiteral(" (grey)") : QString());
        }
        return texts;
    };
    const QStringList live = {QStringLiteral("Программа"),
                              QStringLiteral("2"),
                              QStringLiteral("4"),
                              QStringLiteral("4"),
                              QString(),
                              QStringLiteral("ПЛАН"),
                              QStringLiteral("1. ВКЛ\n2. ----"),
                              QStringLiteral("1. ----\n2. ВКЛ"),
                              QStringLiteral("1. ВКЛ\n2. ВКЛ")};
    // The columns show one line per digit received, so the two-digit answers give two lines each.
    store->current().project[project::kExtensionBlocks] = 0;

    watch()->click();
    form()->monitor()->PollState();
    EXPECT_EQ(shown(), live);

    silent = true;
    // kSilentPolls unanswered polls in a row grey every panel and column and set the status line.
    // The last texts read stay as they were.
    for (int poll = 0; poll < StateMonitor::kSilentPolls; ++poll)
        form()->monitor()->PollState();
    EXPECT_EQ(find<QLineEdit>(form(), "EditStatus")->text(), QStringLiteral("ДК не отвечает"));
    QStringList stale;
    for (const QString& text : live)
        stale << text + QStringLiteral(" (grey)");
    EXPECT_EQ(shown(), stale);

    silent = false;
    // One answered poll is enough to bring back the live view.
    form()->monitor()->PollState();
    EXPECT_EQ(shown(), live);
}

// Answers that come after an attempt's wait keep the view live: the status line says the link
// is slow, not that the controller does not answer, and clears when answers come in time.
TEST_F(ControllerWindowTest, LateAnswersSaySlowLinkNotSilence)
{
    // Each send sleeps 10 ms, longer than the attempt wait of 5, so every answer comes after the
    // attempt's wait.
    controller.attemptWait = 5;
    bool late = true;
    controller.onSend = [&](const std::string&) {
        if (late)
            QThread::msleep(10);
    };
    watch()->click();
    // This runs one poll more than the count that greys the view on silence. Late answers still
    // must not grey it.
    for (int poll = 0; poll < StateMonitor::kSilentPolls + 1; ++poll)
        form()->monitor()->PollState();
    const auto* status = find<QLineEdit>(form(), "EditStatus");
    EXPECT_EQ(status->text(), QStringLiteral("медленная связь: ДК отвечает с опозданием"));
    EXPECT_TRUE(find<QLabel>(form(), "PanelState")->isEnabled());
    EXPECT_FALSE(form()->signalWatch()->headsView()->stale());

    late = false;
    // An answer in time clears the slow-link text from the status line.
    form()->monitor()->PollState();
    EXPECT_EQ(status->text(), QString());
}

// The read-back of a load is forced over UDP, so the box shows it ticked and cannot be cleared;
// over the serial port it is ticked until the user clears it, and keeps the user's choice when
// the link comes back to serial.
TEST_F(ControllerWindowTest, TheReadBackBoxFollowsTheLink)
{
    // Tab 1 holds the read-back box.
    find<QTabWidget>(form(), "PageControl1")->setCurrentIndex(1);
    auto* box = find<QCheckBox>(form(), "CheckBoxVerify");
    // Hiding and reopening makes the window read the active link type again.
    const auto reopenWith = [&](bool udp) {
        form()->hide();
        transport->setActiveLinkUdp(udp);
        form()->OpenWindow();
    };
    reopenWith(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());

    reopenWith(false);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked()) << "a serial load is read back unless the user says otherwise";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_FALSE(box->isChecked());

    // Under UDP the box is ticked whatever the user chose. Back on serial, the user's cleared
    // choice comes back.
    reopenWith(true);
    EXPECT_TRUE(box->isChecked());
    reopenWith(false);
    EXPECT_FALSE(box->isChecked());
    // A second click ticks the box again, and that choice also survives a trip through UDP.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    reopenWith(true);
    reopenWith(false);
    EXPECT_TRUE(box->isChecked());
}
