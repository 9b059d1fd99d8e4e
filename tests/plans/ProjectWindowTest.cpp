// lib
#include "controller/SerialDevice.h"
#include "editor/Takts.h"
#include "link/FakePeers.h"
#include "plans/Project.h"
#include "qt/Cp1251.h"
#include "support/AppFixture.h"
#include "support/EmulatorProcess.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

// Std
#include <algorithm>

using namespace layout;

namespace {

// The windows, store, transport, dialogs and document members used here belong to AppFixture.
class ProjectWindowTest : public AppFixture {
protected:
    TForm2* form() { return windows->settings(); }
    template <typename T = QWidget>
    T* control(const char* name)
    {
        // Controls are looked up by object name, in the window's own naming.
        return find<T>(form(), name);
    }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    QSlider* slider(const char* name) { return control<QSlider>(name); }
    // Shown by the window's rules, whichever tab is in front.
    bool shown(const char* name) { return !control(name)->isHidden(); }
    // The link settings are written to this file when they are saved.
    QString configPath() const { return tempPath("config.str"); }

    // The link fields of the window set to Ethernet with this address and port.
    void chooseEthernet(const QString& address, const QString& port)
    {
        // click() emits clicked, as a user's click does, so the window's handlers for the link
        // choice run.
        control<QRadioButton>("RadioButtonEthernet")->click();
        edit("MaskEditAddress")->setText(address);
        edit("EditPort")->setText(port);
    }

    // Types text over what the field shows, as a person does: select all, then type.
    void typeOver(const char* name, const QString& text)
    {
        auto* field = edit(name);
        field->setFocus();
        // Ctrl+A selects the whole field, and keyClicks then types key by key, so the field's
        // input rules act as they do on typing; setText would skip them.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    // The single message box the last action showed.
    ScriptedDialogs::Shown onlyMessage()
    {
        EXPECT_EQ(dialogs.shown.size(), 1u);
        // When nothing was shown, the failed expectation above already reports it, and an empty
        // Shown is returned so that back() is never called on an empty list.
        return dialogs.shown.empty() ? ScriptedDialogs::Shown{} : dialogs.shown.back();
    }
};

} // namespace

TEST_F(ProjectWindowTest, OpeningFillsTheWindowFromTheProjectAndTheLinkSettings)
{
    store->setRingCount(3);
    auto& block = store->current().project;
    // The stored description uses CR LF line ends in Windows-1251; the memo must show it with LF.
    const QByteArray description = ToCp1251(QStringLiteral("Перекресток\r\nпр. Мира"));
    std::copy(description.begin(), description.end(), block.begin() + project::kDescription);
    block[project::kExtensionBlocks] = 2;
    block[project::kJournalPowerOn] = 0;
    block[project::kJournalPhases] = 1;
    // 0xFB is -5 as a signed byte, shown on the GPS slider and its panel.
    block[project::kGpsOffset] = 0xFB;
    store->slot(1).project[project::kSyncFlag] = 1;
    WriteU16(store->slot(1).project, project::kSyncShift, 70);
    auto& link = transport->settings();
    // False selects USB, which the RadioButtonUsb check below confirms.
    link.setLinkType(false);
    link.setComPort(3);
    link.setPort(12345);
    link.setTimeout(500);

    form()->OpenWindow();
    EXPECT_EQ(slider("TrackBarRings")->value(), 3);
    EXPECT_EQ(control<QLabel>("PanelRings")->text(), QStringLiteral("3"));
    EXPECT_TRUE(shown("GroupBoxRing3"));
    EXPECT_FALSE(shown("GroupBoxRing4"));
    EXPECT_EQ(control<QSpinBox>("UpDownBlocks")->value(), 2);
    EXPECT_EQ(control<QPlainTextEdit>("MemoDescription")->toPlainText(),
              QStringLiteral("Перекресток\nпр. Мира"));
    // Only the power-on and phase flags are set above; the other three come from a new project's
    // block.
    const bool journal[] = {false, false, true, true, false}; // top to bottom
    for (std::size_t i = 0; i < kJournalSources.size(); ++i)
        EXPECT_EQ(control<QCheckBox>(kJournalSources[i].control)->isChecked(), journal[i]) << i;
    EXPECT_EQ(slider("TrackBarGps")->value(), -5);
    EXPECT_EQ(control<QLabel>("PanelGps")->text(), QStringLiteral("-5"));
    EXPECT_TRUE(control<QCheckBox>("CheckBoxSync2")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("CheckBoxSync1")->isChecked());
    EXPECT_EQ(edit("EditShift2")->text(), QStringLiteral("70"));

    EXPECT_TRUE(control<QRadioButton>("RadioButtonUsb")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("RadioButtonCOM3")->isChecked());
    EXPECT_TRUE(shown("GroupBoxUsb"));
    EXPECT_FALSE(shown("GroupBoxEthernet"));
    // The address field shows the link's stored address even though USB is chosen and its group is
    // hidden.
    EXPECT_EQ(edit("MaskEditAddress")->text(), QStringLiteral("169.254.016.001"));
    EXPECT_EQ(edit("EditPort")->text(), QStringLiteral("12345"));
    EXPECT_EQ(edit("EditTimeout")->text(), QStringLiteral("500"));
    EXPECT_FALSE(shown("EditTimeout"));
    control<QRadioButton>("RadioButtonEthernet")->click();
    EXPECT_FALSE(shown("GroupBoxUsb"));
    EXPECT_TRUE(shown("GroupBoxEthernet"));
}

TEST_F(ProjectWindowTest, EachComNameShowsTheDeviceItOpensOnThisSystem)
{
    form()->OpenWindow();
    const QString text = control<QLabel>("LabelDeviceCOM2")->text();
#ifdef Q_OS_WIN
    EXPECT_TRUE(text.startsWith(QStringLiteral("COM2: "))) << text.toStdString();
#else
    // Outside Windows, COM2 opens one of these device files, depending on the system.
    EXPECT_TRUE(text.startsWith(QStringLiteral("/dev/ttyUSB1: "))
                || text.startsWith(QStringLiteral("/dev/ttyACM1: ")))
        << text.toStdString();
#endif
    // SerialDeviceText shows "не подключено" for an absent device, the maker and product joined by
    // a comma when they are known, and "подключено" when they are not.
    EXPECT_EQ(SerialDeviceText({QStringLiteral("/dev/ttyUSB1"), false, {}, {}}),
              QStringLiteral("/dev/ttyUSB1: не подключено"));
    EXPECT_EQ(SerialDeviceText({QStringLiteral("/dev/ttyUSB0"), true, QStringLiteral("FTDI"),
                                QStringLiteral("FT232R USB UART")}),
              QStringLiteral("/dev/ttyUSB0: FTDI, FT232R USB UART"));
    EXPECT_EQ(SerialDeviceText({QStringLiteral("COM4"), true, {}, {}}),
              QStringLiteral("COM4: подключено"));
}

TEST_F(ProjectWindowTest, RingCountTwoHidesRingsThreeAndFourAndTheMainWindowFollows)
{
    store->setRingCount(4);
    store->SelectRing(2, true);
    form()->OpenWindow();
    slider("TrackBarRings")->setValue(2);
    EXPECT_EQ(control<QLabel>("PanelRings")->text(), QStringLiteral("2"));
    EXPECT_TRUE(shown("GroupBoxRing2"));
    EXPECT_FALSE(shown("GroupBoxRing3"));
    EXPECT_FALSE(shown("GroupBoxRing4"));
    // Button1 is the save button.
    click(form(), "Button1");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(store->ringCount(), 2);
    EXPECT_EQ(store->currentRing(), 0);
    for (int r = 0; r < kMaxRings; ++r)
        EXPECT_EQ(store->slot(r).project[project::kRingCount], 2);
    // The main window's ring list follows at once, with ring 1 selected.
    EXPECT_EQ(find<QComboBox>(windows->main(), "ComboBox2")->count(), 2);
    EXPECT_EQ(find<QComboBox>(windows->main(), "ComboBox2")->currentIndex(), 0);
    EXPECT_TRUE(form()->isVisible()) << "saving keeps the window open";
}

TEST_F(ProjectWindowTest, SavingWritesTheLinkSettingsAndTheLinkFollowsThemAtOnce)
{
    form()->OpenWindow();
    chooseEthernet(QStringLiteral("010.000.000.002"), QStringLiteral("12345"));
    click(form(), "Button1");
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved link settings record is 31 bytes.
    EXPECT_EQ(file.size(), 31);
    EXPECT_EQ(transport->settings().addressText(), "010.000.000.002");
    EXPECT_EQ(transport->settings().port(), 12345);
    EXPECT_TRUE(transport->activeLinkIsUdp());
    EXPECT_EQ(transport->udpHost(), QHostAddress(QStringLiteral("10.0.0.2")));
    EXPECT_EQ(transport->udpPort(), 12345);

    // Switching to USB with COM5 and saving moves the active link to the serial port right away.
    control<QRadioButton>("RadioButtonUsb")->click();
    control<QRadioButton>("RadioButtonCOM5")->click();
    click(form(), "Button1");
    EXPECT_FALSE(transport->activeLinkIsUdp());
    EXPECT_EQ(transport->settings().comPort(), 5);
    EXPECT_EQ(transport->serialPortName(), QStringLiteral("COM5"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ProjectWindowTest, AnInvalidPortOrTimeOutStoresNothingAtAll)
{
    const struct {
        const char* port;
        const char* timeout;
    } cases[] = {{"70000", "1000"}, {"65536", "1000"}, {"-1", "1000"},
                 {"0", "1000"},     {"12a", "1000"},   {"11990", "x"}};
    for (const auto& c : cases) {
        // Each case opens the window anew and enters ring, description and link edits, so it
        // checks that no part of the form is taken over.
        SCOPED_TRACE(c.port + std::string(" / ") + c.timeout);
        const Communic linkBefore = transport->settings();
        const RingImage ringBefore = store->current();
        form()->OpenWindow();
        slider("TrackBarRings")->setValue(3);
        control<QPlainTextEdit>("MemoDescription")->setPlainText(QStringLiteral("new"));
        control<QRadioButton>("RadioButtonUsb")->click();
        edit("EditPort")->setText(QString::fromLatin1(c.port));
        edit("EditTimeout")->setText(QString::fromLatin1(c.timeout));
        // The list is cleared before the save, so onlyMessage sees only this save's messages.
        dialogs.shown.clear();
        click(form(), "Button1");
        const auto message = onlyMessage();
        EXPECT_EQ(message.caption, QStringLiteral("Ошибка данных!"));
        // A port beyond its range is named; a time-out that is no number has no field to see.
        EXPECT_EQ(message.text, QStringLiteral("Значение некорректно!")
                                    + (c.timeout == std::string("1000")
                                           ? QStringLiteral("\n«Порт»: допустимо от 1 до 65535")
                                           : QString()));
        EXPECT_FALSE(QFile::exists(configPath()));
        EXPECT_EQ(transport->settings().bytes, linkBefore.bytes);
        // The link was UDP before the save, and the USB choice is not applied.
        EXPECT_TRUE(transport->activeLinkIsUdp());
        EXPECT_EQ(store->ringCount(), 1);
        EXPECT_TRUE(store->current() == ringBefore);
        EXPECT_FALSE(store->modified());
    }
}

TEST_F(ProjectWindowTest, AFailedSettingsWriteIsReportedWithItsReasonAndChangesNothing)
{
    // A folder at the file's path makes the write fail.
    ASSERT_TRUE(QDir().mkdir(configPath())); // a folder where the file should be
    const Communic linkBefore = transport->settings();
    const RingImage ringBefore = store->current();
    form()->OpenWindow();
    slider("TrackBarRings")->setValue(2);
    control<QRadioButton>("RadioButtonUsb")->click();
    click(form(), "Button1");
    const auto message = onlyMessage();
    EXPECT_EQ(message.icon, QMessageBox::Critical);
    EXPECT_TRUE(message.text.contains(configPath() + QStringLiteral(": ")))
        << message.text.toStdString();
    // The text must go on past the path with the system's reason.
    EXPECT_FALSE(message.text.endsWith(QStringLiteral(": "))) << "the system's reason follows";
    EXPECT_TRUE(QFileInfo(configPath()).isDir());
    EXPECT_EQ(transport->settings().bytes, linkBefore.bytes);
    EXPECT_TRUE(transport->activeLinkIsUdp());
    EXPECT_EQ(store->ringCount(), 1);
    EXPECT_TRUE(store->current() == ringBefore);
    // The window keeps what was entered, so the user can try again.
    EXPECT_EQ(slider("TrackBarRings")->value(), 2) << "what was typed is still there";
}

TEST_F(ProjectWindowTest, ASaveThatChangesAProjectByteSetsTheModifiedFlag)
{
    form()->OpenWindow();
    // The first save writes the ring count into a new project's block; the flag is then cleared,
    // so the next saves start from a clean state.
    click(form(), "Button1"); // a new project's blocks learn their number of rings
    store->setModified(false);
    click(form(), "Button1");
    EXPECT_FALSE(store->modified()) << "nothing changed";
    slider("TrackBarGps")->setValue(-5);
    click(form(), "Button1");
    EXPECT_TRUE(store->modified());
    EXPECT_EQ(store->current().project[project::kGpsOffset], 0xFB);
}

TEST_F(ProjectWindowTest, TheDescriptionHolds128BytesAndIsShownAgainWhole)
{
    auto* memo = control<QPlainTextEdit>("MemoDescription");
    // 128 characters, each one byte in Windows-1251, fill the field exactly.
    const QString exact = QString(64, QChar(0x0416)) + QString(64, QLatin1Char('z')); // Ж, z
    form()->OpenWindow();
    memo->setPlainText(exact);
    click(form(), "Button1");
    const auto& block = store->current().project;
    EXPECT_EQ(block[project::kDescription], 0xC6) << "Windows-1251";
    EXPECT_EQ(block[project::kDescription + 127], 'z');
    form()->OpenWindow();
    EXPECT_EQ(memo->toPlainText(), exact);

    memo->clear();
    // The memo itself limits input to 128 characters, even for a paste.
    memo->insertPlainText(QString(200, QLatin1Char('p'))); // a paste
    EXPECT_EQ(memo->toPlainText(), QString(128, QLatin1Char('p')));
    memo->setPlainText(QStringLiteral("two\nlines"));
    click(form(), "Button1");
    EXPECT_EQ(DescriptionOf(store->current().project), "two\r\nlines");
    // "two\r\nlines" is 10 bytes, at indices 0..9; index 10 held 'z' from the earlier text and
    // must now be zero.
    EXPECT_EQ(block[project::kDescription + 10], 0);
    form()->OpenWindow();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("two\nlines"));
}

TEST_F(ProjectWindowTest, TheFieldsOfAReplacedRingAreNotSavedIntoAnother)
{
    store->setRingCount(2);
    WriteDescription(store->slot(1).project, "ring two");
    form()->OpenWindow();
    control<QPlainTextEdit>("MemoDescription")->setPlainText(QStringLiteral("ring one"));
    // Switching the ring in the main window while the window is open must reload the memo from
    // ring 2, drop the unsaved "ring one" and show a notice.
    find<QComboBox>(windows->main(), "ComboBox2")->activated(1);
    EXPECT_EQ(control<QPlainTextEdit>("MemoDescription")->toPlainText(),
              QStringLiteral("ring two"));
    EXPECT_FALSE(control<QLabel>("LabelRingNotice")->text().isEmpty());
}

TEST_F(ProjectWindowTest, TheLinkTestRefusesAPortAbove65535AndSendsNothing)
{
    // A listener on the port that 16 bits of the typed number would reach.
    QUdpSocket listener;
    // The bound port stays below 34464, so port + 65536 stays below 100000, a five-digit number
    // whose low 16 bits are the bound port.
    quint16 port = 4464;
    while (port < 34464 && !listener.bind(QHostAddress::LocalHost, port))
        ++port;
    ASSERT_TRUE(listener.state() == QAbstractSocket::BoundState);
    // Serial is made active first, so the test can check that the link choice is put back
    // afterwards.
    transport->setActiveLinkUdp(false);
    form()->OpenWindow();
    chooseEthernet(QStringLiteral("127.000.000.001"), QString::number(port + 65536));
    click(form(), "ButtonTestLink");
    const auto message = onlyMessage();
    EXPECT_EQ(message.caption, QStringLiteral("Ошибка данных!"));
    EXPECT_EQ(message.text, QStringLiteral("Значение некорректно!"));
    // Waiting 100 ms gives any datagram that was sent time to arrive.
    ProcessEventsFor(100);
    EXPECT_FALSE(listener.hasPendingDatagrams());
    EXPECT_FALSE(transport->activeLinkIsUdp()) << "the link choice is restored";
}

TEST_F(ProjectWindowTest, TheLinkTestAgainstTheEmulatorReportsBothOutcomes)
{
    const struct {
        QStringList options;
        QString caption;
        QString text;
    } cases[] = {
        {{}, QStringLiteral("Успешно!"), QStringLiteral("Связь установлена!")},
        {{QStringLiteral("--drop"), QStringLiteral("1")},
         QStringLiteral("Ошибка связи!"),
         QStringLiteral("ДК не отвечает!")},
    };
    transport->setActiveLinkUdp(false);
    // The link test must use the typed address and port only while it runs, leaving the
    // transport's host and port as they were.
    const QHostAddress hostBefore = transport->udpHost();
    const quint16 portBefore = transport->udpPort();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EmulatorProcess emulator(c.options);
        form()->OpenWindow();
        chooseEthernet(QStringLiteral("127.000.000.001"), QString::number(emulator.port()));
        dialogs.shown.clear();
        click(form(), "ButtonTestLink");
        const auto message = onlyMessage();
        EXPECT_EQ(message.caption, c.caption);
        EXPECT_EQ(message.text, c.text);
        EXPECT_FALSE(transport->activeLinkIsUdp());
        EXPECT_EQ(transport->udpHost(), hostBefore);
        EXPECT_EQ(transport->udpPort(), portBefore);
        EXPECT_FALSE(QFile::exists(configPath())) << "the test stores nothing";
        // The button must be enabled again after each test, whatever the outcome.
        EXPECT_TRUE(control<QPushButton>("ButtonTestLink")->isEnabled());
    }
}

// The address typed as people type it, over the one shown: a dot moves on to the next group,
// and the whole field of the record holds the new address, nothing of the old one.
TEST_F(ProjectWindowTest, ATypedAddressReplacesTheWholeStoredOne)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"127.0.0.1", "127.000.000.001"},
        {"192.168.100.1", "192.168.100.001"},
        {"10.1.2.3", "010.001.002.003"},
        {"192168001010", "192.168.001.010"}, // twelve digits, as the mask always took them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form()->OpenWindow();
        control<QRadioButton>("RadioButtonEthernet")->click();
        ASSERT_EQ(edit("MaskEditAddress")->text(), QStringLiteral("169.254.016.001"));
        typeOver("MaskEditAddress", QString::fromLatin1(c.typed));
        click(form(), "Button1");
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(transport->settings().addressText(), c.stored);
        const auto& bytes = transport->settings().bytes;
        const auto field = layout::linksettings::kAddress;
        // The 15 characters of "nnn.nnn.nnn.nnn" are followed by zeros to the end of the address
        // field.
        EXPECT_TRUE(std::all_of(bytes.begin() + field + 15,
                                bytes.begin() + field + layout::linksettings::kAddressSize,
                                [](std::uint8_t b) { return b == 0; }))
            << "the rest of the field is zero";
        // The next case types over the default again.
        Communic defaults;
        // The link settings are restored to their defaults, so the next case again starts from the
        // default address.
        SetDefaultLinkSettings(defaults);
        ASSERT_TRUE(transport->SaveLinkSettings(defaults, nullptr));
    }
}

TEST_F(ProjectWindowTest, AnAddressThatIsNotFourGroupsUpTo255IsRefusedNamingTheField)
{
    // One address has a group above 255, one has only three groups, and one has every group out of
    // range.
    for (const char* typed : {"300.1.2.3", "1.2.3", "256.256.256.256"}) {
        SCOPED_TRACE(typed);
        const Communic linkBefore = transport->settings();
        form()->OpenWindow();
        slider("TrackBarRings")->setValue(2);
        control<QRadioButton>("RadioButtonEthernet")->click();
        typeOver("MaskEditAddress", QString::fromLatin1(typed));
        dialogs.shown.clear();
        click(form(), "Button1");
        const auto message = onlyMessage();
        EXPECT_EQ(message.caption, QStringLiteral("Ошибка данных!"));
        EXPECT_TRUE(message.text.startsWith(QStringLiteral("Значение некорректно!")));
        EXPECT_TRUE(message.text.contains(QStringLiteral("«IP-адрес»")))
            << message.text.toStdString();
        EXPECT_FALSE(QFile::exists(configPath()));
        EXPECT_EQ(transport->settings().bytes, linkBefore.bytes);
        // The ring count of 2 set on the slider is discarded along with the link.
        EXPECT_EQ(store->ringCount(), 1) << "nothing of the project is taken over either";

        dialogs.shown.clear();
        click(form(), "ButtonTestLink");
        // The link test refuses the same address that saving refuses.
        EXPECT_TRUE(onlyMessage().text.contains(QStringLiteral("«IP-адрес»")))
            << "the link test refuses what saving would refuse";
    }
}

// The link test talks to the address that saving stores, typed as people type it.
TEST_F(ProjectWindowTest, TheLinkTestReachesTheAddressThatSavingStores)
{
    EmulatorProcess emulator;
    form()->OpenWindow();
    control<QRadioButton>("RadioButtonEthernet")->click();
    typeOver("MaskEditAddress", QStringLiteral("127.0.0.1"));
    typeOver("EditPort", QString::number(emulator.port()));
    click(form(), "ButtonTestLink");
    EXPECT_EQ(onlyMessage().text, QStringLiteral("Связь установлена!"));
    dialogs.shown.clear();
    click(form(), "Button1");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(transport->settings().addressText(), "127.000.000.001");
    EXPECT_EQ(transport->udpHost(), QHostAddress(QHostAddress::LocalHost));
}

// A shift is a 16-bit field: a number beyond it is refused, not cut to its low bits.
TEST_F(ProjectWindowTest, AShiftBeyondSixteenBitsIsRefusedNamingFieldRingAndRange)
{
    form()->OpenWindow();
    control<QRadioButton>("RadioButtonUsb")->click();
    slider("TrackBarRings")->setValue(2);
    // EditShift2 is ring 2's shift, so the refusal must name Кольцо 2.
    typeOver("EditShift2", QStringLiteral("70000"));
    click(form(), "Button1");
    const auto message = onlyMessage();
    EXPECT_EQ(message.text, QStringLiteral("Значение некорректно!\n«Сдвиг при синхронизации, c»: "
                                           "допустимо от 0 до 65535 (Кольцо 2)"));
    // Ring 2's shift keeps the 0 of a new project rather than 70000's low 16 bits.
    EXPECT_EQ(ReadU16(store->slot(1).project, project::kSyncShift), 0);
    EXPECT_EQ(store->ringCount(), 1);
    EXPECT_FALSE(QFile::exists(configPath()));
}

// Changing the number of rings moves nothing: "Сохранить" stays under the pointer.
TEST_F(ProjectWindowTest, TheWindowKeepsItsLayoutWhileTheNumberOfRingsChanges)
{
    form()->OpenWindow();
    auto* save = control<QPushButton>("Button1");
    // Processing events lets pending layout changes happen before anything is measured.
    const auto settle = [] { QCoreApplication::processEvents(); };
    settle();
    const QSize size = form()->size();
    const QPoint savePlace = save->mapTo(form(), QPoint());
    auto* rings = slider("TrackBarRings");
    // The ring count goes 1, 2, 3, 4 and back to 3, 2, and after each step the size and the
    // button's place are compared with the first.
    for (const auto key :
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
        QTest::keyClick(rings, key);
        settle();
        SCOPED_TRACE(rings->value());
        EXPECT_EQ(form()->size(), size);
        EXPECT_EQ(save->mapTo(form(), QPoint()), savePlace);
    }
    EXPECT_EQ(rings->value(), 2);
}

// A shift that goes round the cycle of a program the ring runs is stored, with a warning.
TEST_F(ProjectWindowTest, AShiftNotBelowTheCycleIsSavedWithAWarning)
{
    const int cycle = CycleLength(store->current().project, store->selectedProgramBytes());
    form()->OpenWindow();
    control<QRadioButton>("RadioButtonUsb")->click();
    control<QCheckBox>("CheckBoxSync1")->click();
    // A shift one below the cycle is saved without any message.
    typeOver("EditShift1", QString::number(cycle - 1));
    click(form(), "Button1");
    EXPECT_TRUE(dialogs.shown.empty());

    typeOver("EditShift1", QString::number(cycle));
    click(form(), "Button1");
    const auto message = onlyMessage();
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.text, QStringLiteral("Кольцо 1: сдвиг при синхронизации %1 с не меньше "
                                           "цикла программы 1 (%1 с)")
                                .arg(cycle));
    // The shift equal to the cycle is stored despite the warning.
    EXPECT_EQ(ReadU16(store->current().project, project::kSyncShift), cycle);
}

// Only what a saved file would hold differently is a step of the history and an unsaved
// change: not a save with nothing changed, not the link alone (it lives in "config.str"), not
// the bytes of rings beyond the ring count.
TEST_F(ProjectWindowTest, ASaveThatChangesNoByteOfTheFileIsNoStepAndNoUnsavedChange)
{
    form()->OpenWindow();
    // The ring count is written before the project is saved, so the file holds it and reopening
    // yields no change.
    click(form(), "Button1"); // a new project's block learns its number of rings
    dialogs.savePaths = {tempPath("p.virm")};
    ASSERT_EQ(windows->main()->N17Click(), TForm1::SaveOutcome::Saved);
    windows->main()->N12Click();
    // The project is reopened from the saved file, so the store starts unmodified.
    windows->main()->OpenProjectPath(tempPath("p.virm")); // rings 2..4 stay a new project's
    ASSERT_FALSE(store->modified());

    form()->OpenWindow();
    click(form(), "Button1");
    EXPECT_EQ(document->history().count(), 0) << "nothing changed";
    EXPECT_FALSE(store->modified());

    control<QRadioButton>("RadioButtonEthernet")->click();
    // Only the port is changed, and the link is saved to "config.str", not to the project.
    typeOver("EditPort", QStringLiteral("12000"));
    click(form(), "Button1");
    EXPECT_EQ(transport->settings().port(), 12000);
    EXPECT_EQ(document->history().count(), 0) << "the link alone";
    EXPECT_FALSE(store->modified());
    EXPECT_FALSE(windows->main()->isWindowModified());
    dialogs.shown.clear();
    // With no unsaved change, closing asks nothing, so no message box appears.
    EXPECT_TRUE(windows->main()->close()) << "no question on closing";
    EXPECT_TRUE(dialogs.shown.empty());
}
