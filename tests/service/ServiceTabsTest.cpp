// The service tabs of the controller window and the console echo, against a scripted controller.

// lib
#include "link/StateMonitor.h"
#include "link/Unit10.h"
#include "service/ControllerService.h"
#include "service/ScriptedLink.h"
#include "service/Unit12.h"
#include "support/AppFixture.h"

// Qt
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

class ServiceTabsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        link.answer = [this](const QByteArray& command) -> std::optional<QByteArray> {
            if (!answering || refused.contains(command))
                return std::nullopt;
            if (command == "get linePWM")
                return "1 1 1 1 0 1";
            if (command == "get lineADC")
                return "3 0 3";
            if (command == "event used")
                return QByteArray::number(records);
            if (command == "event get")
                return nextRecord < records ? "record " + QByteArray::number(++nextRecord)
                                            : "+++NO events";
            return QByteArray();
        };
        form()->setCommandLink(link);
        form()->OpenWindow();
    }

    TForm10* form() { return windows->controller(); }
    template <typename T = QPushButton>
    T* control(const char* name)
    {
        return find<T>(form(), name);
    }
    QString statusLine() { return control<QLineEdit>("EditStatus")->text(); }

    ScriptedLink link;
    bool answering = true;
    QByteArrayList refused;
    int records = 0;
    int nextRecord = 0;
};

} // namespace

TEST_F(ServiceTabsTest, TestModeOffersTheGroupsOfTheExtensionBlocks)
{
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

    form()->service().testMode.setPause([](int) {});
    groups->setCurrentIndex(4);
    colours->setCurrentIndex(2);
    control("ButtonOutputOn")->click();
    EXPECT_EQ(link.sent.mid(link.sent.size() - 2),
              (QByteArrayList{"channel 5 g on", "get linePWM"}));
    EXPECT_EQ(control<QPlainTextEdit>("MemoResults")->toPlainText(),
              u"Канал 5 З\nВКЛ!\nНапряжения нет."_s);

    control("SpeedButtonTestOff")->click();
    EXPECT_EQ(control<QLineEdit>("EditTestStatus")->text(), u"НЕТ"_s);
    EXPECT_FALSE(control("SpeedButtonTestOn")->isChecked());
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
    EXPECT_EQ(link.count("set test on"), 5);
}

TEST_F(ServiceTabsTest, TheWindowKeepsRunningDuringTheLampCheckPauses)
{
    control("SpeedButtonTestOn")->click();
    bool timerRan = false;
    QTimer::singleShot(50, [&] { timerRan = true; });
    bool ranBeforeMeasuring = false;
    link.onSend = [&](const QByteArray& command) {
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
    EXPECT_EQ(grid->model()->rowCount(), 9);
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{u"№"_s, u"Дата"_s, u"Время"_s, u"Событие"_s}));
    EXPECT_EQ(grid->columnWidth(0), 64);
    EXPECT_EQ(grid->columnWidth(1), 456);
    EXPECT_FALSE(control<QWidget>("PanelDump")->isVisibleTo(form()));
    EXPECT_EQ(control<QLineEdit>("EditDumpFrom")->text(), u"1"_s);
    EXPECT_EQ(control<QLineEdit>("EditDumpTo")->text(), u"10"_s);

    records = 45;
    QSignalSpy finished(&form()->service().journal, &JournalReader::finished);
    control("ButtonReadJournal")->click();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(grid->model()->rowCount(), 45);
    EXPECT_EQ(grid->model()->index(44, 1).data().toString(), u"record 45"_s);
    EXPECT_EQ(grid->columnWidth(1), 456);
    EXPECT_EQ(control<QProgressBar>("ProgressBarJournal")->value(), 100);
    EXPECT_EQ(statusLine(), u"Журнал прочитан! Всего записей прочитано: 45"_s);
}

TEST_F(ServiceTabsTest, NoToEitherEraseQuestionSendsNothing)
{
    dialogs.answers = {QMessageBox::No, QMessageBox::No};
    control("ButtonErase")->click();
    control("ButtonEraseFlash")->click();
    EXPECT_TRUE(link.sent.isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].caption, u"Стирание"_s);
    EXPECT_EQ(dialogs.shown[1].text, u"Полное стирание микросхемы FLASH памяти!!! Продолжить?"_s);
    EXPECT_EQ(dialogs.shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(ServiceTabsTest, ThePickedTimeIsSentWhicheverPartThePickerEdits)
{
    auto* picker = control<QDateTimeEdit>("DateTimePicker1");
    EXPECT_EQ(picker->displayFormat(), u"HH:mm:ss"_s);
    picker->setDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    control("ButtonSetPicked")->click();
    control("ButtonTimeDate")->click();
    EXPECT_EQ(picker->displayFormat(), u"dd.MM.yyyy"_s);
    EXPECT_EQ(picker->dateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    control("ButtonSetPicked")->click();
    EXPECT_EQ(link.sent, (QByteArrayList{"set ds1390_time 31.12.2023-23:59:59",
                                         "set ds1390_time 31.12.2023-23:59:59"}));
    EXPECT_EQ(statusLine(), u"Время установлено!!!"_s);
    // Echoed to the console before it is sent.
    EXPECT_EQ(find<QPlainTextEdit>(windows->console(), "MemoReceived")->toPlainText(),
              u"set ds1390_time 31.12.2023-23:59:59\nset ds1390_time 31.12.2023-23:59:59"_s);
}

TEST_F(ServiceTabsTest, WithNoControllerTheTimeReadsNoAndTheInformationFails)
{
    answering = false;
    control("ButtonReadTime")->click();
    EXPECT_EQ(control<QLineEdit>("EditTime")->text(), u"НЕТ"_s);
    control<QPlainTextEdit>("MemoInfo")->setPlainText(u"earlier"_s);
    control("ButtonReadInfo")->click();
    EXPECT_EQ(statusLine(), u"Ошибка"_s);
    EXPECT_EQ(control<QPlainTextEdit>("MemoInfo")->toPlainText(), u"earlier"_s);

    answering = true;
    control("ButtonReadInfo")->click();
    EXPECT_EQ(statusLine(), u"OK. "_s);
    EXPECT_EQ(control<QPlainTextEdit>("MemoInfo")->toPlainText(), QString());
}

TEST_F(ServiceTabsTest, TheForcedModeButtonsArePresentButHidden)
{
    for (const char* name : {"ButtonFlashing", "ButtonLightsOff", "ButtonCancelForced"})
        EXPECT_FALSE(control(name)->isVisibleTo(form())) << name;
    control("ButtonFlashing")->click();
    EXPECT_EQ(link.sent, QByteArrayList{"light YF"});
    EXPECT_EQ(statusLine(), u"OK. ЖМ установлен"_s);
}

TEST_F(ServiceTabsTest, TheStatusLineSaysWhenTheControllerDoesNotAnswer)
{
    answering = false;
    control<QToolButton>("SpeedButtonWatch")->click();
    for (int poll = 0; poll < 3; ++poll)
        form()->monitor()->PollState();
    EXPECT_EQ(statusLine(), u"ДК не отвечает"_s);
    answering = true;
    form()->monitor()->PollState();
    EXPECT_EQ(statusLine(), QString());
}
