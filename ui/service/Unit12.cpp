#include "service/Unit12.h"

// lib
#include "common/HideEvents.h"
#include "common/Widgets.h"
#include "controller/CommandTransport.h"
#include "controller/StateMonitor.h"
#include "qt/Cp1251.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const char* const kCommandList[] = {
    "help",     "ifconfig",    "get state",   "get gps_time", "get ds1390_time",
    "get info", "get lineADC", "get linePWM", "get sensors",  "send485 6 010203040506"};

// Marks a line of the received text as a command the configurator sent, not as controller
// output.
const QString kSentMark = QStringLiteral(">> ");

} // namespace

TForm12::TForm12(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form12"), QStringLiteral("Командная консоль"), parent),
      m_context(context)
{
    setFont(PixelFont(font(), 16, true));
    auto* send = Named(new QPushButton(QStringLiteral("Послать")), "ButtonSend");
    send->setMinimumSize(150, 90);
    connect(send, &QPushButton::clicked, this, [this] { ButtonSendClick(); });
    // Empty at start: Enter sends whatever the line holds, and a filled-in example would go to
    // the controller by a stray key press.
    m_command = Named(new QLineEdit, "EditCommand");
    m_commands = Named(new QComboBox, "ComboBoxCommands");
    for (const char* command : kCommandList)
        m_commands->addItem(QString::fromLatin1(command));
    m_commands->setCurrentIndex(-1);
    connect(m_commands, &QComboBox::activated, this,
            [this](int index) { ComboBoxCommandsSelect(index); });
    m_received = Named(new QPlainTextEdit, "MemoReceived");
    m_received->setReadOnly(true);
    m_received->setMaximumBlockCount(kReceivedLines);
    m_received->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The monitor polls twice a second; its lines can drown what a person looks for.
    m_showPolls = Named(new QCheckBox(QStringLiteral("Показывать опросы")), "CheckBoxPolls");
    m_showPolls->setChecked(true);

    // Enter anywhere in the window sends, as "Послать" does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
                [this] { ButtonSendClick(); });

    auto* top = new QGridLayout;
    top->addWidget(send, 0, 0, 4, 1);
    top->addWidget(new QLabel(QStringLiteral("Отправляемая команда")), 0, 1);
    top->addWidget(m_command, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Список некоторых команд ДК")), 2, 1);
    top->addWidget(m_commands, 3, 1);
    top->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_showPolls);
    layout->addWidget(m_received, 1);
    setFixedSize(640, 480);

    connect(&m_context.transport, &CommandTransport::received, this,
            [this](const QByteArray& piece) {
                if (!m_hidingPollAnswer)
                    AddLine(FromCp1251(piece));
            });
    connect(&m_context.transport, &CommandTransport::commandSent, this, &TForm12::AddSentLine);
}

void TForm12::AddSentLine(const QByteArray& command)
{
    m_hidingPollAnswer = !m_showPolls->isChecked() && StateMonitor::IsPollCommand(command);
    if (!m_hidingPollAnswer)
        m_received->appendPlainText(kSentMark + FromCp1251(command));
}

void TForm12::AddLine(const QString& line)
{
    // A piece that ends its line would otherwise leave an empty line after it.
    QString text = line;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    m_received->appendPlainText(text);
}

void TForm12::ComboBoxCommandsSelect(int index)
{
    m_command->setText(m_commands->itemText(index));
}

void TForm12::ButtonSendClick()
{
    const QByteArray command = ToCp1251(m_command->text());
    CommandTransport& transport = m_context.transport;
    if (!transport.OpenLink())
        return;
    m_hidingPollAnswer = false;
    m_received->appendPlainText(kSentMark + m_command->text());
    // No wait for an answer: it arrives through the received text like all controller output.
    transport.SendWithoutWaiting(command);
}

void TForm12::hideEvent(QHideEvent* event)
{
    // Hiding and closing alike let the serial port go (minimizing does not); the next command
    // opens it again.
    if (IsRealHide(event))
        m_context.transport.CloseSerialPort();
    EditorWindow::hideEvent(event);
}
