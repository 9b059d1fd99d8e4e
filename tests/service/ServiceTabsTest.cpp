// The service tabs of the controller window and the console echo, against the emulator's
// controller.

// lib
#include "controller/StateMonitor.h"
#include "controller/Unit10.h"
#include "link/FakeController.h"
#include "service/ControllerService.h"
#include "service/Unit12.h"
#include "support/AppFixture.h"

// Qt
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Std
#include <deque>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the controller window against an emulated controller: answering drops every command while
// false, and refused lists commands answered without success.
class ServiceTabsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        link.drop = [this](const std::string&) { return !answering; };
        // An empty answer is what a refused command gets; nullopt leaves the emulator's own
        // answer.
        link.instead = [this](const std::string& command) -> std::optional<QByteArray> {
            if (refused.contains(QByteArray::fromStdString(command)))
                return QByteArray();
            return std::nullopt;
        };
        // The link is set before the window opens, so everything the window sends goes to this
        // controller.
        form()->setCommandLink(link);
        form()->OpenWindow();
    }

    TForm10* form() { return windows->controller(); }
    template <typename T = QPushButton>
    T* control(const char* name)
    {
        // Looks a child of the controller form up by object name; the type defaults to
        // QPushButton.
        return find<T>(form(), name);
    }
    QString statusLine() { return control<QLineEdit>("EditStatus")->text(); }

    // The controller's journal: these records, then "record N" up to `records`.
    void StoreJournal(int records, const QByteArrayList& recordTexts = {})
    {
        // Numbering goes on after the given texts: StoreJournal(5, {"a", "b"}) stores "a", "b",
        // "record 3", "record 4", "record 5"; if more texts than records are given, all are kept.
        std::deque<QByteArray> journal(recordTexts.begin(), recordTexts.end());
        for (auto n = journal.size() + 1; n <= std::size_t(records); ++n)
            journal.push_back("record " + QByteArray::number(qulonglong(n)));
        link.model.SetJournal(std::move(journal));
    }

    FakeController link;
    bool answering = true;
    QByteArrayList refused; // commands that get no success
};

} // namespace

TEST_F(ServiceTabsTest, TestModeOffersTheGroupsOfTheExtensionBlocks)
{
    // With two extension blocks the window is expected to offer 24 groups once test mode is on,
    // and none before.
    store->current().project[layout::project::kExtensionBlocks] = 2;
    auto* groups = control<QComboBox>("ComboBoxGroup");
    auto* colours = control<QComboBox>("ComboBoxChannel");
    EXPECT_EQ(control<QLineEdit>("EditTestStatus")->text(), u"НЕТ"_s);
    EXPECT_TRUE(control("SpeedButtonTestOff")->isChecked());
    EXPECT_FALSE(control("SpeedButtonTestOn")->isChecked());
    EXPECT_EQ(groups->count(), 0);
    EXPECT_EQ(colours->currentText(), u"К"_s);
    EXPECT_FALSE(control("ButtonOutputOn")->isEnabled());

    control("SpeedButtonTestOn")->click();
    EXPECT_EQ(control<QLineEdit>("EditTestStatus")->text(), u"ТЕСТ режим"_s);
    ASSERT_EQ(groups->count(), 24);
    EXPECT_EQ(groups->itemText(23), u"24"_s);
    EXPECT_EQ(groups->currentText(), u"1"_s);
    EXPECT_TRUE(control("SpeedButtonTestOn")->isChecked());
    EXPECT_FALSE(control("SpeedButtonTestOff")->isChecked());
    for (const char* name :
         {"ComboBoxGroup", "ComboBoxChannel", "ButtonOutputOn", "ButtonOutputOff"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;

    // A pause that returns at once, so the check below does not wait.
    form()->service().testMode.setPause([](int) {});
    // Group index 4 is group 5 and colour index 2 sends "g"; the broken lamp makes the check
    // report no voltage.
    link.model.BreakLamp(5, 2); // the green lamp of group 5
    groups->setCurrentIndex(4);
    colours->setCurrentIndex(2);
    control("ButtonOutputOn")->click();
    // The green output is measured with "get linePWM"; the red one, in the timer test below, with
    // "get lineADC".
    EXPECT_EQ(std::vector<std::string>(link.sent.end() - 2, link.sent.end()),
              (std::vector<std::string>{"channel 5 g on", "get linePWM"}));
    EXPECT_EQ(control<QPlainTextEdit>("MemoResults")->toPlainText(),
              u"Канал 5 З\nВКЛ!\nНапряжения нет."_s);

    control("SpeedButtonTestOff")->click();
    EXPECT_EQ(control<QLineEdit>("EditTestStatus")->text(), u"НЕТ"_s);
    EXPECT_FALSE(control("SpeedButtonTestOn")->isChecked());
    // After test mode is switched off neither button is left checked.
    EXPECT_FALSE(control("SpeedButtonTestOff")->isChecked());
    EXPECT_FALSE(control("ButtonOutputOn")->isEnabled());
}

TEST_F(ServiceTabsTest, ARefusedTestModeLeavesTheOutputsDisabled)
{
    refused << "set test on";
    control("SpeedButtonTestOn")->click();
    EXPECT_EQ(control<QLineEdit>("EditTestStatus")->text(), u"НЕТ"_s);
    EXPECT_FALSE(control("SpeedButtonTestOn")->isChecked());
    EXPECT_TRUE(control("SpeedButtonTestOff")->isChecked());
    EXPECT_FALSE(control("ButtonOutputOn")->isEnabled());
    EXPECT_FALSE(control<QComboBox>("ComboBoxGroup")->isEnabled());
    // A refused "set test on" is tried five times; the buttons go back and the outputs stay
    // disabled.
    EXPECT_EQ(link.count("set test on"), 5);
}

TEST_F(ServiceTabsTest, TheWindowKeepsRunningDuringTheLampCheckPauses)
{
    control("SpeedButtonTestOn")->click();
    bool timerRan = false;
    // The real lamp-check pause runs here: this 50 ms timer must fire before the measuring command
    // is sent, which shows events are processed during the pause.
    QTimer::singleShot(50, [&] { timerRan = true; });
    bool ranBeforeMeasuring = false;
    link.onSend = [&](const std::string& command) {
        if (command == "get lineADC")
            ranBeforeMeasuring = timerRan;
    };
    control("ButtonOutputOn")->click();
    EXPECT_TRUE(ranBeforeMeasuring);
    EXPECT_TRUE(control<QPlainTextEdit>("MemoResults")->toPlainText().endsWith(u"Ток есть."_s));
}

TEST_F(ServiceTabsTest, TheJournalTabReadsInTicksAndHidesTheDump)
{
    auto* grid = control<QTableView>("StringGridJournal");
    // Before any reading the grid already shows nine rows.
    EXPECT_EQ(grid->model()->rowCount(), 9);
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{u"№"_s, u"Дата"_s, u"Время"_s, u"Событие"_s}));
    EXPECT_EQ(grid->columnWidth(0), 64);
    // The dump panel is hidden, with its range preset from 1 to 10.
    EXPECT_FALSE(control<QWidget>("PanelDump")->isVisibleTo(form()));
    EXPECT_EQ(control<QLineEdit>("EditDumpFrom")->text(), u"1"_s);
    EXPECT_EQ(control<QLineEdit>("EditDumpTo")->text(), u"10"_s);

    StoreJournal(45);
    QSignalSpy finished(&form()->service().journal, &JournalReader::finished);
    control("ButtonReadJournal")->click();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(grid->model()->rowCount(), 45);
    EXPECT_EQ(grid->model()->index(44, 3).data().toString(), u"record 45"_s);
    EXPECT_EQ(control<QProgressBar>("ProgressBarJournal")->value(), 100);
    EXPECT_EQ(statusLine(), u"Журнал прочитан! Всего записей прочитано: 45"_s);
}

TEST_F(ServiceTabsTest, TheJournalGridShowsDateAndTimeInTheirColumns)
{
    // Date and time get their own columns only for an exact two-digit day and month, four-digit
    // year, a space or dash, then hh:mm:ss followed by a space or the end; any other record, as in
    // cases 5 to 7, goes whole into the event column.
    struct Case {
        QByteArray record; // as the controller sends it, Windows-1251
        QStringList shown; // "№", "Дата", "Время", "Событие"
    };
    const Case cases[] = {
        {"01.03.2024 08:00:00 \xC2\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE5 \xEF\xE8\xF2\xE0\xED\xE8\xFF",
         {u"1"_s, u"01.03.2024"_s, u"08:00:00"_s, u"Включение питания"_s}},
        {"31.12.2023-23:59:59 power off", {u"2"_s, u"31.12.2023"_s, u"23:59:59"_s, u"power off"_s}},
        {"02.03.2024 10:11:12", {u"3"_s, u"02.03.2024"_s, u"10:11:12"_s, QString()}},
        {"power on", {u"4"_s, QString(), QString(), u"power on"_s}},
        {"1.3.2024 08:00:00 short date",
         {u"5"_s, QString(), QString(), u"1.3.2024 08:00:00 short date"_s}},
        {"01.03.2024 08:00:001 no time",
         {u"6"_s, QString(), QString(), u"01.03.2024 08:00:001 no time"_s}},
        {"01.03.2024 event without time",
         {u"7"_s, QString(), QString(), u"01.03.2024 event without time"_s}},
    };
    QByteArrayList recordTexts;
    for (const auto& c : cases)
        recordTexts << c.record;
    const int records = int(recordTexts.size());
    StoreJournal(records, recordTexts);
    // The journal page is made current before reading, as the widths checked below are taken from
    // its grid.
    find<QTabWidget>(form(), "PageControl1")->setCurrentIndex(3);
    QSignalSpy finished(&form()->service().journal, &JournalReader::finished);
    QTest::mouseClick(control("ButtonReadJournal"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));

    auto* grid = control<QTableView>("StringGridJournal");
    ASSERT_EQ(grid->model()->rowCount(), records);
    for (int row = 0; row < records; ++row) {
        QStringList shown;
        for (int column = 0; column < 4; ++column)
            shown << grid->model()->index(row, column).data().toString();
        EXPECT_EQ(shown, cases[row].shown) << row;
    }
    // The date and the time fit their columns; the event has the rest.
    const QFontMetrics metrics = grid->fontMetrics();
    EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(u"01.03.2024"_s));
    EXPECT_GE(grid->columnWidth(2), metrics.horizontalAdvance(u"08:00:00"_s));
    EXPECT_LT(grid->columnWidth(1) + grid->columnWidth(2), 456);

    // The export keeps every record's bytes as read.
    form()->service().journal.setExportDirectory(tempDir.path());
    QTest::mouseClick(control("ButtonExport"), Qt::LeftButton);
    QFile exported(tempPath("jor.txt"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The export writes each record's bytes unchanged, each followed by a carriage return and line
    // feed, to jor.txt in the chosen directory.
    EXPECT_EQ(exported.readAll(), recordTexts.join("\r\n") + "\r\n");
}

// "Очистить" asks first, then says what went, with the bar full after the empty reading.
TEST_F(ServiceTabsTest, ClearingTheJournalAsksAndSaysWhatWasErased)
{
    StoreJournal(5);
    auto* pages = control<QTabWidget>("PageControl1");
    // The tab is picked by a click on the centre of its tab, as a user would.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(3).center());
    dialogs.answers = {QMessageBox::Yes};
    QTest::mouseClick(control("ButtonErase"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, u"Стирание"_s);
    // One confirmed erase sends "event erase" once; the re-reading that follows finds nothing and
    // fills the bar.
    EXPECT_EQ(link.count("event erase"), 1);
    EXPECT_EQ(statusLine(), u"Очистка - ОК! Журнал событий ДК стёрт весь, записей в нём: 0"_s);
    EXPECT_EQ(control<QProgressBar>("ProgressBarJournal")->value(), 100);
}

TEST_F(ServiceTabsTest, NoToEitherEraseQuestionSendsNothing)
{
    // One No for each of the two questions, taken in order: the journal erase, then the flash
    // erase.
    dialogs.answers = {QMessageBox::No, QMessageBox::No};
    control("ButtonErase")->click();
    control("ButtonEraseFlash")->click();
    EXPECT_TRUE(link.sent.empty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].caption, u"Стирание"_s);
    EXPECT_EQ(dialogs.shown[1].text, u"Полное стирание микросхемы FLASH памяти!!! Продолжить?\n\n"
                                     u"Проект и журнал событий в ДК будут стерты."_s);
    EXPECT_EQ(dialogs.shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

// Years the clock chip does not keep cannot be typed into the picker, so none is sent.
TEST_F(ServiceTabsTest, ThePickerKeepsToTheYearsOfTheClockChip)
{
    find<QTabWidget>(form(), "PageControl1")->setCurrentIndex(4);
    auto* picker = control<QDateTimeEdit>("DateTimePicker1");
    // One click moves the picker to the date part; inside the loop two clicks bring it back there,
    // so each typed value starts at the day.
    QTest::mouseClick(control("ButtonTimeDate"), Qt::LeftButton);
    for (const QString& typed : {u"31129999235959"_s, u"01011999000000"_s}) {
        SCOPED_TRACE(typed.toStdString());
        link.sent.clear();
        QTest::mouseClick(control("ButtonTimeDate"), Qt::LeftButton);
        QTest::mouseClick(control("ButtonTimeDate"), Qt::LeftButton);
        QTest::keyClicks(picker, typed);
        QTest::mouseClick(control("ButtonSetPicked"), Qt::LeftButton);
        ASSERT_EQ(link.sent.size(), 1u);
        // "set ds1390_time " has 16 characters and "dd.MM." six more, so the year starts at
        // position 22.
        const int year = QString::fromStdString(link.sent[0]).mid(22, 4).toInt();
        EXPECT_GE(year, 2000) << link.sent[0];
        EXPECT_LE(year, 2099) << link.sent[0];
    }
}

TEST_F(ServiceTabsTest, ThePickerReachesAnyDateAndThePickedValueIsSent)
{
    find<QTabWidget>(form(), "PageControl1")->setCurrentIndex(4);
    auto* picker = control<QDateTimeEdit>("DateTimePicker1");
    EXPECT_EQ(picker->currentSection(), QDateTimeEdit::HourSection) << "the time first";
    // "Время<-->Дата", then a date of another year and a time typed in one go: each part moves
    // on to the next when it is full, from the year to the hours.
    QTest::mouseClick(control("ButtonTimeDate"), Qt::LeftButton);
    EXPECT_EQ(picker->currentSection(), QDateTimeEdit::DaySection);
    // Typed in one go, each full part moves on to the next: 15, 06, 2031, then 23:59:59.
    QTest::keyClicks(picker, u"15062031235959"_s);
    EXPECT_EQ(picker->dateTime(), QDateTime(QDate(2031, 6, 15), QTime(23, 59, 59)));
    QTest::mouseClick(control("ButtonSetPicked"), Qt::LeftButton);
    // Back to the time: the value stays, and the picked value is sent whichever part is edited.
    QTest::mouseClick(control("ButtonTimeDate"), Qt::LeftButton);
    EXPECT_EQ(picker->currentSection(), QDateTimeEdit::HourSection);
    // The same value is sent again with the time part current.
    QTest::mouseClick(control("ButtonSetPicked"), Qt::LeftButton);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"set ds1390_time 15.06.2031-23:59:59",
                                                   "set ds1390_time 15.06.2031-23:59:59"}));
    EXPECT_EQ(statusLine(), u"Время установлено!!!"_s);
}

TEST_F(ServiceTabsTest, TheTimeFieldSaysNothingWasReadUntilATimeIsRead)
{
    find<QTabWidget>(form(), "PageControl1")->setCurrentIndex(4);
    auto* time = control<QLineEdit>("EditTime");
    EXPECT_EQ(time->text(), u"--:--:--"_s);
    link.model.clock().Set(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 3)));
    // At speed 0 the clock does not move on, so the read time matches exactly.
    link.model.clock().SetSpeed(0);
    QTest::mouseClick(control("ButtonReadTime"), Qt::LeftButton);
    EXPECT_EQ(time->text(), u"01.03.2024-09:05:03"_s);
}

TEST_F(ServiceTabsTest, WithNoControllerTheTimeReadsNoAndTheInformationFails)
{
    answering = false;
    control("ButtonReadTime")->click();
    // A failed read shows "НЕТ" in the time field, while a failed information read leaves the
    // memo's earlier text.
    EXPECT_EQ(control<QLineEdit>("EditTime")->text(), u"НЕТ"_s);
    control<QPlainTextEdit>("MemoInfo")->setPlainText(u"earlier"_s);
    control("ButtonReadInfo")->click();
    EXPECT_EQ(statusLine(), u"Ошибка"_s);
    EXPECT_EQ(control<QPlainTextEdit>("MemoInfo")->toPlainText(), u"earlier"_s);

    answering = true;
    control("ButtonReadInfo")->click();
    EXPECT_EQ(statusLine(), u"OK. "_s);
    EXPECT_EQ(control<QPlainTextEdit>("MemoInfo")->toPlainText(),
              u"dk-emulator 1.1.0 rings=4 protocol=ring-aware groups=8"_s);
}

TEST_F(ServiceTabsTest, TheForcedModeButtonsArePresentButHidden)
{
    for (const char* name : {"ButtonFlashing", "ButtonLightsOff", "ButtonCancelForced"})
        EXPECT_FALSE(control(name)->isVisibleTo(form())) << name;
    // A hidden button still works when clicked from code: flashing sends "light YF".
    control("ButtonFlashing")->click();
    EXPECT_EQ(link.sent, std::vector<std::string>{"light YF"});
    EXPECT_EQ(statusLine(), u"OK. ЖМ установлен"_s);
}

TEST_F(ServiceTabsTest, TheStatusLineSaysWhenTheControllerDoesNotAnswer)
{
    answering = false;
    // The watch button starts the monitor; three unanswered polls make the status line say the
    // controller does not answer, and one answered poll clears it.
    control<QToolButton>("SpeedButtonWatch")->click();
    for (int poll = 0; poll < 3; ++poll)
        form()->monitor()->PollState();
    EXPECT_EQ(statusLine(), u"ДК не отвечает"_s);
    answering = true;
    form()->monitor()->PollState();
    EXPECT_EQ(statusLine(), QString());
}
