/*
 * Builds and runs the project settings window: five tabs of controls filled from the document
 * store and the transport's link settings, read back as one ProjectSettingsEntries value, and
 * stored only when "Сохранить" passes every check. Fill copies the entries into the controls and
 * records what it left there (m_filled, m_filledRing), so the ring-replaced handler can tell
 * typing from shown values by comparing Entries(). Saving writes the link settings file through
 * the transport first, then records the project change through the document's RecordEdit and
 * announces it. "Проверить связь" switches the transport to the link chosen here, sends a test
 * command, then puts the transport back.
 */
#include "plans/Project.h"

// lib
#include "common/Dialogs.h"
#include "common/Widgets.h"
#include "common/WorkingCopyNotice.h"
#include "controller/CommandTransport.h"
#include "controller/SerialDevice.h"
#include "model/ProjectDocument.h"
#include "qt/ByteView.h"
#include "qt/Cp1251.h"

// Qt
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Index of "Связь" among the tabs the constructor adds; it must move with the order of the addTab
// calls, or the COM device labels are refreshed on the wrong tab.
constexpr int kLinkTab = 1;

// The number field of the extension blocks: only its arrow changes it.
class ArrowOnlySpinBox final : public QSpinBox {
public:
    explicit ArrowOnlySpinBox(QWidget* parent)
        : QSpinBox(parent)
    {
        // Only the embedded line edit is read-only, not the spin box, so typed text is refused
        // while stepping keeps working within the range.
        lineEdit()->setReadOnly(true);
    }
};

// A sunken label that shows a slider's number; its fixed width keeps the grid from shifting as the
// number changes.
QLabel* ValuePanel(const char* objectName, QWidget* parent)
{
    auto* panel = Named(new QLabel(parent), objectName);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFixedWidth(36);
    return panel;
}

// Page step and tick interval of 1 make each track click and each tick mark one unit, e.g. one
// tick per ring count on 1..kMaxRings.
QSlider* Slider(const char* objectName, int minimum, int maximum, QWidget* parent)
{
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), objectName);
    slider->setRange(minimum, maximum);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}

// The description field's text, in the characters the window shows.
QString DescriptionText(std::string_view field)
{
    // The field becomes its lines first and is then decoded from CP1251; MemoDescriptionChange
    // compares in the same bytes to find a cut.
    return FromCp1251(QByteArray::fromStdString(DescriptionLines(field)));
}

} // namespace

TForm2::TForm2(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form2"), QStringLiteral("Проект"), parent),
      m_context(context)
{
    // The tabs are added in the order kLinkTab assumes: "Связь" second, at index 1.
    m_pages = Named(new QTabWidget(this), "PageControl1");
    m_pages->addTab(BuildGeneralTab(), QStringLiteral("Общие"));
    m_pages->addTab(BuildLinkTab(), QStringLiteral("Связь"));
    m_pages->addTab(BuildJournalTab(), QStringLiteral("Журнал"));
    m_pages->addTab(BuildGpsTab(), QStringLiteral("GPS"));
    m_pages->addTab(BuildSyncTab(), QStringLiteral("Синхронизация"));
    // Adapters come and go: the link tab looks again whenever it is shown.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int tab) {
        // Only a switch to "Связь" looks again; Fill covers the case of the window opening on that
        // tab.
        if (tab == kLinkTab)
            ShowSerialDevices();
    });

    // Sits left of the buttons with stretch 1, so the buttons stay at the right edge whatever the
    // notice says.
    m_notice = Named(new QLabel(this), "LabelRingNotice");
    m_notice->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_notice->setWordWrap(true);
    m_save = Named(new QPushButton(QStringLiteral("Сохранить"), this), "Button1");
    connect(m_save, &QPushButton::clicked, this, &TForm2::Button1Click);
    auto* close = Named(new QPushButton(QStringLiteral("Закрыть"), this), "Button2");
    connect(close, &QPushButton::clicked, this, &TForm2::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_notice, 1);
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // The window takes its layout's size and cannot be resized; hidden ring groups keep their
    // space so that size does not jump.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Fields shown from one ring must not be saved into another: take the new ring's values.
    // Only what was really dropped is reported: an undo that leaves the ring in place and finds
    // nothing typed here says nothing.
    connect(&m_context.document, &ProjectDocument::currentRingReplaced, this, [this] {
        // A hidden window shows nothing to protect; OpenWindow refills it anyway.
        if (!isVisible())
            return;
        // Taken before Fill, which overwrites both the controls and m_filled; compared afterwards
        // the two would always be equal.
        const bool dropped = Entries() != m_filled;
        // Saved for the same reason: Fill moves m_filledRing to the new ring.
        const int shownRing = m_filledRing;
        Fill();
        const int ring = m_context.document.store().currentRing();
        // Three outcomes: typing was dropped, so the replaced notice; nothing typed but another
        // ring is now shown, so the ring notice; same ring with nothing typed, so the notice is
        // cleared.
        if (dropped)
            m_notice->setText(WorkingCopyReplacedNotice(ring));
        else if (ring != shownRing)
            m_notice->setText(RingShownNotice(ring));
        else
            m_notice->clear();
    });
}

QWidget* TForm2::BuildGeneralTab()
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Кол-во колец"), page), 0, 0);
    // The range 1..kMaxRings matches the sync groups; TrackBarRingsChange hides those beyond the
    // value.
    m_rings = Slider("TrackBarRings", 1, layout::kMaxRings, page);
    m_rings->setFixedWidth(120);
    connect(m_rings, &QSlider::valueChanged, this, &TForm2::TrackBarRingsChange);
    grid->addWidget(m_rings, 0, 1);
    m_ringsPanel = ValuePanel("PanelRings", page);
    grid->addWidget(m_ringsPanel, 0, 2);

    grid->addWidget(new QLabel(QStringLiteral("Количество блоков расширения:"), page), 1, 0);
    m_extensionBlocks = Named(new ArrowOnlySpinBox(page), "UpDownBlocks");
    // Zero extension blocks is allowed; the arrows stop at kMaxExtensionBlocks.
    m_extensionBlocks->setRange(0, layout::kMaxExtensionBlocks);
    m_extensionBlocks->setFixedWidth(60);
    grid->addWidget(m_extensionBlocks, 1, 1, Qt::AlignLeft);

    grid->addWidget(new QLabel(QStringLiteral("Описание проекта"), page), 2, 0, 1, 3);
    m_description =
        Named(new QPlainTextEdit(QStringLiteral("Описание проекта"), page), "MemoDescription");
    m_description->setFixedHeight(110);
    // textChanged also fires on Fill's setPlainText; a text already within the field's size
    // returns early in the handler.
    connect(m_description, &QPlainTextEdit::textChanged, this, &TForm2::MemoDescriptionChange);
    grid->addWidget(m_description, 3, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TForm2::BuildLinkTab()
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Выбор подключения:"), page));
    m_usb = Named(new QRadioButton(QStringLiteral("USB"), page), "RadioButtonUsb");
    m_ethernet = Named(new QRadioButton(QStringLiteral("Ethernet"), page), "RadioButtonEthernet");
    for (auto* button : {m_usb, m_ethernet}) {
        // clicked, not toggled, fires only on user clicks: setChecked from Fill does not emit it,
        // so Fill calls RadioButtonLinkClick itself.
        connect(button, &QRadioButton::clicked, this, &TForm2::RadioButtonLinkClick);
        choice->addWidget(button);
    }
    choice->addStretch();
    layout->addLayout(choice);

    m_usbGroup = Named(new QGroupBox(QStringLiteral("Настройки"), page), "GroupBoxUsb");
    auto* portChoice =
        Named(new QGroupBox(QStringLiteral("Выбор порта"), m_usbGroup), "RadioGroupPort");
    auto* ports = new QGridLayout(portChoice);
    // Button ids are the COM numbers 1..kComPorts, so checkedId gives the port number directly and
    // -1 when nothing is checked.
    m_comPorts = new QButtonGroup(portChoice);
    for (int n = 1; n <= kComPorts; ++n) {
        const QString name = QString::fromStdString(SerialPortName(n));
        auto* button = new QRadioButton(name, portChoice);
        button->setObjectName(QStringLiteral("RadioButton") + name);
        m_comPorts->addButton(button, n);
        ports->addWidget(button, n - 1, 0);
        auto* device = new QLabel(portChoice);
        device->setObjectName(QStringLiteral("LabelDevice") + name);
        device->setStyleSheet(QStringLiteral("color: #505050;"));
        // Row n-1 and index n-1 hold COM n, e.g. COM3 in row 2 and m_comDevices[2].
        m_comDevices[n - 1] = device;
        ports->addWidget(device, n - 1, 1);
    }
    ports->setColumnStretch(1, 1);
    auto* usbLayout = new QVBoxLayout(m_usbGroup);
    usbLayout->addWidget(portChoice);

    m_ethernetGroup = Named(new QGroupBox(QStringLiteral("Настройки"), page), "GroupBoxEthernet");
    auto* address = new QGridLayout(m_ethernetGroup);
    address->addWidget(new QLabel(QStringLiteral("IP-адрес"), m_ethernetGroup), 0, 0);
    m_address = Named(new QLineEdit(m_ethernetGroup), "MaskEditAddress");
    // The mask only admits digits in four groups; octet ranges are left to StoredAddressText, run
    // on saving and testing.
    m_address->setInputMask(QStringLiteral("999.999.999.999;_"));
    m_address->setFixedWidth(130);
    address->addWidget(m_address, 0, 1);
    address->addWidget(new QLabel(QStringLiteral("Порт"), m_ethernetGroup), 1, 0);
    m_port = Named(new QLineEdit(m_ethernetGroup), "EditPort");
    // Five characters cover the longest port number; whether it is a valid port is decided by the
    // saving and testing checks.
    m_port->setMaxLength(5);
    m_port->setFixedWidth(70);
    address->addWidget(m_port, 1, 1);
    // Stored and carried through, used by nothing: hidden as it always was.
    auto* timeoutLabel = new QLabel(QStringLiteral("Тайм-аут, мс"), m_ethernetGroup);
    timeoutLabel->hide();
    address->addWidget(timeoutLabel, 2, 0);
    m_timeout = Named(new QLineEdit(m_ethernetGroup), "EditTimeout");
    // Though hidden, the field is set by Fill and read by Entries, so the stored timeout goes back
    // unchanged on save.
    m_timeout->hide();
    address->addWidget(m_timeout, 2, 1);
    address->setColumnStretch(2, 1);
    address->setRowStretch(3, 1);
    // One of the two groups shows at a time, in a place that keeps its size.
    m_linkGroups = Named(new QStackedWidget(page), "StackedLinkGroups");
    m_linkGroups->addWidget(m_usbGroup);
    m_linkGroups->addWidget(m_ethernetGroup);
    layout->addWidget(m_linkGroups);

    m_testLink = Named(new QPushButton(QStringLiteral("Проверить связь"), page), "ButtonTestLink");
    connect(m_testLink, &QPushButton::clicked, this, &TForm2::ButtonTestLinkClick);
    layout->addWidget(m_testLink, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget* TForm2::BuildJournalTab()
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    auto* group =
        Named(new QGroupBox(QStringLiteral("Источники записей в журнал"), page), "GroupBoxJournal");
    auto* boxes = new QVBoxLayout(group);
    // Captions and object names come from kJournalSources; index i of m_journal matches
    // entries.journal[i].
    for (std::size_t i = 0; i < kJournalSources.size(); ++i) {
        m_journal[i] = Named(new QCheckBox(QString::fromUtf8(kJournalSources[i].caption), group),
                             kJournalSources[i].control);
        boxes->addWidget(m_journal[i]);
    }
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TForm2::BuildGpsTab()
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Настройки сдвига времени "), page), 0, 0, 1, 3);
    // Range kMinGpsOffset..kMaxGpsOffset; the panel beside "UTC+" shows the value through
    // TrackBarGpsChange.
    m_gps = Slider("TrackBarGps", kMinGpsOffset, kMaxGpsOffset, page);
    m_gps->setFixedWidth(300);
    connect(m_gps, &QSlider::valueChanged, this, &TForm2::TrackBarGpsChange);
    grid->addWidget(m_gps, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("UTC+"), page), 2, 0);
    m_gpsPanel = ValuePanel("PanelGps", page);
    grid->addWidget(m_gpsPanel, 2, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TForm2::BuildSyncTab()
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    // Two groups per row: ring r at row r/2, column r%2, e.g. ring 3 (r = 2) at row 1, column 0.
    for (int r = 0; r < layout::kMaxRings; ++r) {
        const QString ring = QString::number(r + 1);
        auto* group = new QGroupBox(QStringLiteral("Кольцо ") + ring, page);
        group->setObjectName(QStringLiteral("GroupBoxRing") + ring);
        auto* fields = new QGridLayout(group);
        // Indexed by r, so entries.sync[r] belongs to ring r + 1.
        m_syncOn[r] = new QCheckBox(QStringLiteral("Синхронизация"), group);
        m_syncOn[r]->setObjectName(QStringLiteral("CheckBoxSync") + ring);
        fields->addWidget(m_syncOn[r], 0, 0, 1, 2);
        fields->addWidget(new QLabel(QStringLiteral("Сдвиг при синхронизации, c"), group), 1, 0);
        m_shifts[r] = new QLineEdit(QStringLiteral("0"), group);
        m_shifts[r]->setObjectName(QStringLiteral("EditShift") + ring);
        m_shifts[r]->setFixedWidth(70);
        fields->addWidget(m_shifts[r], 1, 1);
        // A hidden ring keeps its place, so that the window keeps its size and "Сохранить"
        // stays under the pointer while the number of rings changes.
        QSizePolicy policy = group->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        group->setSizePolicy(policy);
        m_ringGroups[r] = group;
        grid->addWidget(group, r / 2, r % 2);
    }
    grid->setRowStretch(2, 1);
    return page;
}

void TForm2::OpenWindow()
{
    // Every opening refills from the model, so typing left in a window that was closed without
    // saving is dropped.
    Fill();
    m_notice->clear();
    EditorWindow::OpenWindow();
}

void TForm2::Fill()
{
    const auto entries =
        ProjectSettingsOf(m_context.document.store(), m_context.transport.settings());

    // Kept for ChosenComPort, so a stored number with no button, e.g. 12, is saved back unchanged.
    m_shownComPort = entries.link.comPort;
    // A stored number beyond COM1..COM9 shows no choice.
    m_comPorts->setExclusive(false);
    for (auto* button : m_comPorts->buttons())
        button->setChecked(m_comPorts->id(button) == entries.link.comPort);
    m_comPorts->setExclusive(true);
    m_timeout->setText(QString::fromStdString(entries.link.timeout));
    m_ethernet->setChecked(entries.link.ethernet);
    m_usb->setChecked(!entries.link.ethernet);
    m_address->setText(QString::fromStdString(entries.link.address));
    m_port->setText(QString::fromStdString(entries.link.port));
    // setChecked does not emit clicked, so the matching settings group is shown here.
    RadioButtonLinkClick();
    ShowSerialDevices();

    m_description->setPlainText(DescriptionText(entries.description));
    for (std::size_t i = 0; i < m_journal.size(); ++i)
        m_journal[i]->setChecked(entries.journal[i]);
    m_gps->setValue(entries.gpsOffset);
    // setValue signals only a change of value; the direct call updates the panel when the value
    // stays the same.
    TrackBarGpsChange(m_gps->value());
    m_rings->setValue(entries.ringCount);
    TrackBarRingsChange(m_rings->value());
    // All rings are filled, hidden ones too, so a ring hidden by a smaller count keeps its values.
    for (int r = 0; r < layout::kMaxRings; ++r) {
        m_syncOn[r]->setChecked(entries.sync[r].on);
        m_shifts[r]->setText(QString::fromStdString(entries.sync[r].shift));
    }
    m_extensionBlocks->setValue(entries.extensionBlocks);
    // Read back from the controls rather than copied from `entries`, so m_filled holds what the
    // controls really show, e.g. a description already cut to size, and any later difference is
    // typing.
    m_filled = Entries();
    m_filledRing = m_context.document.store().currentRing();
}

bool TForm2::HoldsUnsavedEdits() const
{
    // Compared with the model read afresh, not with m_filled, so a model change alone also counts
    // as a difference.
    return isVisible()
           && !(Entries()
                == ProjectSettingsOf(m_context.document.store(), m_context.transport.settings()));
}

void TForm2::ShowSerialDevices()
{
    // Every COM label is refreshed, not only the chosen port.
    for (int n = 1; n <= kComPorts; ++n)
        m_comDevices[n - 1]->setText(
            SerialDeviceText(DescribeSerialDevice(QString::fromStdString(SerialPortName(n)))));
}

int TForm2::ChosenComPort() const
{
    const int chosen = m_comPorts->checkedId();
    // Ids start at 1, so a positive id is a checked button; -1 falls back to the stored number.
    return chosen > 0 ? chosen : m_shownComPort;
}

ProjectSettingsEntries TForm2::Entries() const
{
    ProjectSettingsEntries entries;
    entries.link = {m_ethernet->isChecked(), ChosenComPort(), m_address->text().toStdString(),
                    m_port->text().toStdString(), m_timeout->text().toStdString()};
    // The description goes through the same CP1251 encoding and field cut as saving, so
    // comparisons see the stored form.
    entries.description = DescriptionField(AsStringView(ToCp1251(m_description->toPlainText())));
    entries.extensionBlocks = m_extensionBlocks->value();
    for (std::size_t i = 0; i < m_journal.size(); ++i)
        entries.journal[i] = m_journal[i]->isChecked();
    entries.gpsOffset = m_gps->value();
    entries.ringCount = m_rings->value();
    for (int r = 0; r < layout::kMaxRings; ++r)
        entries.sync[r] = {m_syncOn[r]->isChecked(), m_shifts[r]->text().toStdString()};
    return entries;
}

void TForm2::TrackBarRingsChange(int rings)
{
    m_ringsPanel->setText(QString::number(rings));
    // Groups below the count show: a count of 2 shows rings 1 and 2 and hides the rest.
    for (int r = 0; r < layout::kMaxRings; ++r)
        m_ringGroups[r]->setVisible(r < rings);
}

void TForm2::TrackBarGpsChange(int offset)
{
    m_gpsPanel->setText(QString::number(offset));
}

void TForm2::RadioButtonLinkClick()
{
    m_linkGroups->setCurrentWidget(m_ethernet->isChecked() ? m_ethernetGroup : m_usbGroup);
}

void TForm2::MemoDescriptionChange()
{
    // The field holds what the project block holds: 128 bytes. A longer paste is cut here, so
    // what the user sees is what is saved.
    const QByteArray lines = ToCp1251(m_description->toPlainText());
    // If the lines of the cut field equal the typed bytes, nothing was cut; otherwise the control
    // is reset to the cut text.
    const std::string field = DescriptionField(AsStringView(lines));
    if (DescriptionLines(field) == AsStringView(lines))
        return;
    // Without the blocker, setPlainText would fire textChanged and enter this handler again.
    const QSignalBlocker blocker(m_description);
    m_description->setPlainText(DescriptionText(field));
    // setPlainText leaves the cursor at the start; the typing goes on at the end.
    m_description->moveCursor(QTextCursor::End);
}

void TForm2::ShowInvalidValue(const std::string& refusal)
{
    QString text = QStringLiteral("Значение некорректно!");
    if (!refusal.empty())
        text += QLatin1Char('\n') + QString::fromStdString(refusal);
    m_context.dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка данных!"), text,
                              QMessageBox::Ok);
}

void TForm2::Button1Click()
{
    // Every field is checked before anything is stored: all of them are taken over, or none.
    const ProjectSettingsEntries entries = Entries();
    // A refusal holds the message that names the field; nothing has been stored yet.
    if (const auto refusal = ProjectSettingsRefusal(entries)) {
        ShowInvalidValue(*refusal);
        return;
    }
    auto& transport = m_context.transport;
    // Combines the transport's current settings with the typed link; no record means the link
    // entries cannot be stored, shown without a field name.
    const auto record = LinkRecordFrom(transport.settings(), entries.link);
    if (!record) {
        ShowInvalidValue();
        return;
    }
    transport.CloseSerialPort();
    QString error;
    // The link file is written before the project: on failure the project is left as it was and
    // the window keeps its entries.
    if (!transport.SaveLinkSettings(*record, &error)) {
        m_context.dialogs.message(
            this, QMessageBox::Critical, QStringLiteral("Ошибка"),
            QStringLiteral("Настройки не сохранены: не удалось записать файл настроек связи.\n%1")
                .arg(error),
            QMessageBox::Ok);
        return;
    }
    auto& store = m_context.document.store();
    // The lambda runs inside RecordEdit with `store` and `entries` by reference;
    // TakeOverProjectSettings' result is ignored.
    m_context.document.RecordEdit(QStringLiteral("Сохранение: Проект"),
                                  [&] { (void)TakeOverProjectSettings(store, entries); });
    // Ring 1 is current now: the window shows its values, the main window its ring list.
    m_context.document.announceCurrentRingReplaced();
    m_context.document.announceEdited();
    m_notice->clear();
    // The shift is stored as typed: it is legal, only most likely not what was meant.
    if (const auto warning = SyncShiftWarning(store, entries))
        m_context.dialogs.message(this, QMessageBox::Warning, QStringLiteral("Предупреждение"),
                                  QString::fromStdString(*warning), QMessageBox::Ok);
}

void TForm2::Button2Click()
{
    hide();
}

void TForm2::ButtonTestLinkClick()
{
    auto& transport = m_context.transport;
    transport.CloseSerialPort();
    // The active link kind is saved so the test can switch to the radio button's choice and then
    // put it back.
    const bool udpInUse = transport.activeLinkIsUdp();
    const bool ethernet = m_ethernet->isChecked();
    transport.setActiveLinkUdp(ethernet);
    // The wait for the answer lets other presses through: neither may change the link under it.
    m_testLink->setEnabled(false);
    m_save->setEnabled(false);
    TestLink(ethernet);
    m_testLink->setEnabled(true);
    m_save->setEnabled(true);
    // Nothing typed here is kept by the test.
    transport.RestoreUdpDestination();
    transport.CloseSerialPort();
    transport.setActiveLinkUdp(udpInUse);
}

void TForm2::TestLink(bool ethernet)
{
    auto& transport = m_context.transport;
    QString portName;
    if (ethernet) {
        // The address tested is the one saving would store.
        const auto address = StoredAddressText(m_address->text().toStdString());
        if (!address) {
            // The full check is asked for the message, so the refusal names the field as saving
            // would.
            ShowInvalidValue(*ProjectSettingsRefusal(Entries()));
            return;
        }
        const auto port = ControllerPortOf(m_port->text().toStdString());
        // A port that does not parse or a destination the transport refuses both show the generic
        // message.
        if (!port || !transport.SetUdpDestination(QString::fromStdString(*address), *port)) {
            ShowInvalidValue();
            return;
        }
    } else {
        // Uses the checked COM button, or the stored number when none is checked; for Ethernet
        // portName stays empty.
        portName = QString::fromStdString(SerialPortName(ChosenComPort()));
    }
    // This method shows no message when the link does not open.
    if (!transport.OpenLink(portName))
        return;
    // The answer decides the dialog: success on a reply, "ДК не отвечает!" otherwise.
    if (transport.SendCommand(QByteArrayLiteral("test 1")))
        m_context.dialogs.message(this, QMessageBox::Information, QStringLiteral("Успешно!"),
                                  QStringLiteral("Связь установлена!"), QMessageBox::Ok);
    else
        m_context.dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка связи!"),
                                  QStringLiteral("ДК не отвечает!"), QMessageBox::Ok);
}
