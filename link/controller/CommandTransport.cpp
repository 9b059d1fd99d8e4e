#include "controller/CommandTransport.h"

// lib
#include "controller/AnswerText.h"
#include "controller/SerialDevice.h"
#include "model/SafeFileWriter.h"
#include "qt/ByteView.h"
#include "qt/DecimalHostAddress.h"

// Qt
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>

// Std
#include <algorithm>
#include <utility>

namespace {

const QString kOpenErrorCaption = QStringLiteral("Ошибка связи c ДК"); // the "c" is Latin
const QString kOpenErrorText =
    QStringLiteral("Проверьте настройки связи!\n\nПередерните USB-кабель.");
const QString kSerialFailureCaption = QStringLiteral("ConfigVIRM");
constexpr int kWriteTimeoutBaseMs = 500;
constexpr int kWriteTimeoutPerCharMs = 50;

} // namespace

CommandTransport::CommandTransport(quint16 receivePort, QString settingsPath, QObject* parent)
    : QObject(parent),
      m_settingsPath(std::move(settingsPath)),
      m_requestedReceivePort(receivePort)
{
    SetDefaultLinkSettings(m_settings);
    RestoreUdpDestination();
    m_serial.setBaudRate(QSerialPort::Baud115200);
    m_serial.setDataBits(QSerialPort::Data8);
    m_serial.setParity(QSerialPort::NoParity);
    m_serial.setStopBits(QSerialPort::OneStop);
    m_serial.setFlowControl(QSerialPort::NoFlowControl);
    // No notification brings more than the 2048 characters an answer may hold; the rest waits.
    m_serial.setReadBufferSize(kMaxPiece);
    connect(&m_serial, &QSerialPort::readyRead, this,
            [this] { OnSerialReceived(m_serial.readAll()); });
    connect(&m_receiveSocket, &QUdpSocket::readyRead, this, &CommandTransport::ReadDatagrams);
    // The controller is spoken to directly on its own network. Without this each socket asks the
    // system's proxy configuration first, which costs a fleet of short compares more than their
    // exchanges.
    m_receiveSocket.setProxy(QNetworkProxy::NoProxy);
    m_sendOnlySocket.setProxy(QNetworkProxy::NoProxy);
}

// --- Link settings -------------------------------------------------------------------------

bool CommandTransport::LoadLinkSettings()
{
    return ::LoadLinkSettings(m_settings, m_settingsPath.toStdString());
}

void CommandTransport::ApplyLinkSettings(bool loaded)
{
    const LinkTarget target = ::ApplyLinkSettings(m_settings, loaded);
    m_udpActive = target.udp;
    m_serialPortName = QString::fromStdString(target.serialPortName);
    SetUdpDestination(QString::fromStdString(target.host), target.port);
}

bool CommandTransport::SaveLinkSettings(const Communic& record, QString* error)
{
    QString reason;
    const QByteArrayView bytes(reinterpret_cast<const char*>(record.bytes.data()),
                               static_cast<qsizetype>(record.bytes.size()));
    if (!WriteFileSafely(m_settingsPath, bytes, &reason)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_settingsPath, reason);
        return false;
    }
    m_settings = record;
    ApplyLinkSettings(true);
    return true;
}

// --- UDP endpoints -------------------------------------------------------------------------

bool CommandTransport::StartUdp()
{
    if (m_udpBound)
        return true;
    // No address sharing: two sockets on one port would steal each other's datagrams.
    m_udpBound = m_receiveSocket.bind(QHostAddress::AnyIPv4, m_requestedReceivePort);
    m_udpError = m_udpBound ? QString{} : m_receiveSocket.errorString();
    return m_udpBound;
}

quint16 CommandTransport::receivePort() const
{
    return m_udpBound ? m_receiveSocket.localPort() : m_requestedReceivePort;
}

bool CommandTransport::SetUdpDestination(const QString& addressText, quint16 port)
{
    m_udpPort = port;
    m_udpAddressText = addressText;
    m_udpHost = DecimalHostAddress(addressText);
    return !m_udpHost.isNull();
}

void CommandTransport::RestoreUdpDestination()
{
    SetUdpDestination(QString::fromStdString(m_settings.addressText()),
                      static_cast<quint16>(m_settings.port()));
}

// --- Commands ------------------------------------------------------------------------------

bool CommandTransport::OpenLink(const QString& portName)
{
    m_failureReported = false;
    if (m_udpActive) {
        // Nothing could be sent: say so now instead of letting every attempt wait in vain.
        if (m_udpHost.isNull()) {
            ReportInvalidAddress();
            return false;
        }
        return true;
    }
    CloseSerialPort();
    m_serial.setPortName(SerialDevice(portName.isEmpty() ? m_serialPortName : portName));
    if (!m_serial.open(QIODevice::ReadWrite)) {
        emit linkError(kOpenErrorCaption, kOpenErrorText);
        return false;
    }
    // Held off; a pseudo-terminal refuses these lines, which is harmless.
    m_serial.setDataTerminalReady(false);
    m_serial.setRequestToSend(false);
    m_serial.clearError();
    return true;
}

void CommandTransport::CloseSerialPort()
{
    if (m_serial.isOpen())
        m_serial.close();
}

bool CommandTransport::SendCommand(const QByteArray& text)
{
    m_sendError.clear();
    if (!CanSend()) {
        m_answer.clear();
        m_answerComplete = false;
        return false;
    }
    Exchange exchange;
    exchange.command = text;
    exchange.waitMs = AttemptWaitMs();
    // A command started inside another's wait comes after it: that one's answer is owed first.
    Exchange* const outer = std::exchange(m_current, &exchange);
    if (outer && outer->sent && !outer->answered && !std::exchange(outer->owed, true))
        m_owed.push_back({outer->command, outer, outer->sentAt, outer->waitMs});
    // Settling took what had arrived, so whatever comes from now on is this attempt's.
    SettleEarlierAnswers(exchange);
    if (!exchange.complete) {
        if (m_udpActive)
            SendUdpCommand(exchange);
        else
            SendSerialCommand(exchange);
    }
    m_current = outer;
    for (auto& owed : m_owed)
        if (owed.exchange == &exchange)
            owed.exchange = nullptr;
    if (exchange.sent && !exchange.answered && !exchange.owed)
        m_owed.push_back({exchange.command, nullptr, exchange.sentAt, exchange.waitMs});
    // A failed serial command keeps the raw characters, a failed datagram its text.
    m_answer = exchange.complete || m_udpActive ? exchange.answer : exchange.collected;
    m_answerComplete = exchange.complete;
    return exchange.complete;
}

std::vector<std::optional<QByteArray>>
CommandTransport::SendTogether(const std::vector<QByteArray>& commands)
{
    if (!m_udpActive || !m_udpBound || m_current)
        return CommandLink::SendTogether(commands);
    std::vector<std::optional<QByteArray>> answers(commands.size());
    m_sendError.clear();
    if (commands.empty() || !CanSend())
        return answers;
    // Whatever earlier commands are still owed comes, or counts as lost, before the first goes
    // out: an exchange without a command claims none of it.
    Exchange settling;
    settling.waitMs = AttemptWaitMs();
    m_current = &settling;
    SettleEarlierAnswers(settling);
    std::vector<Exchange> exchanges(commands.size());
    std::size_t sent = 0;
    for (; sent < commands.size(); ++sent) {
        Exchange& exchange = exchanges[sent];
        exchange.command = commands[sent];
        exchange.waitMs = settling.waitMs;
        if (m_receiveSocket.writeDatagram(exchange.command, m_udpHost, m_udpPort)
            != exchange.command.size()) {
            m_sendError = m_receiveSocket.errorString();
            break;
        }
        exchange.sent = true;
        exchange.sentAt.start();
        emit commandSent(exchange.command);
    }
    m_current = nullptr;
    if (sent == 0)
        return answers;
    // Every command but the last is owed its answer in order; the last one's ends the wait.
    for (std::size_t i = 0; i + 1 < sent; ++i) {
        exchanges[i].owed = true;
        m_owed.push_back(
            {exchanges[i].command, &exchanges[i], exchanges[i].sentAt, exchanges[i].waitMs});
    }
    Exchange& last = exchanges[sent - 1];
    m_current = &last;
    WaitForAnswer(last);
    m_current = nullptr;
    // Answers still to come belong to no command that waits any longer.
    for (auto& owed : m_owed)
        owed.exchange = nullptr;
    if (!last.answered && !last.owed)
        m_owed.push_back({last.command, nullptr, last.sentAt, last.waitMs});
    for (std::size_t i = 0; i < sent; ++i)
        if (exchanges[i].complete)
            answers[i] = exchanges[i].answer;
    m_answer = last.answer;
    m_answerComplete = last.complete;
    return answers;
}

int CommandTransport::AttemptWaitMs() const
{
    return kStepMs * (m_waitOverride ? m_waitOverride : m_udpActive ? kUdpSteps : kSerialSteps);
}

bool CommandTransport::CanSend()
{
    if (m_udpActive && m_udpHost.isNull()) {
        ReportInvalidAddress();
        return false;
    }
    if (!m_udpActive && !m_serial.isOpen()) {
        ReportClosedPort();
        return false;
    }
    return true;
}

void CommandTransport::SendSerialCommand(Exchange& exchange)
{
    m_serial.clear(QSerialPort::Input);
    exchange.sent = true;
    exchange.sentAt.start();
    if (!WriteSerial(exchange.command + "\r\n")) {
        // Nothing went out: what arrived meanwhile answers no command of ours, and none is owed.
        exchange.sent = exchange.complete = false;
        exchange.answer.clear();
        return;
    }
    emit commandSent(exchange.command);
    WaitForAnswer(exchange);
}

void CommandTransport::SendUdpCommand(Exchange& exchange)
{
    QUdpSocket& socket = m_udpBound ? m_receiveSocket : m_sendOnlySocket;
    if (socket.writeDatagram(exchange.command, m_udpHost, m_udpPort) != exchange.command.size()) {
        // Nothing went out, so waiting could only pass a stale answer off as this one's.
        m_sendError = socket.errorString();
        return;
    }
    exchange.sent = true;
    exchange.sentAt.start();
    emit commandSent(exchange.command);
    WaitForAnswer(exchange);
}

void CommandTransport::SettleEarlierAnswers(Exchange& exchange)
{
    DrainInput();
    // A peer that never stops sending must not hold the command back for ever.
    QElapsedTimer settling;
    settling.start();
    while (!exchange.complete && settling.elapsed() < kLongWaitSteps * kStepMs) {
        // How long an answer still owed to another command may yet come: one whole wait beyond
        // its attempt's own. A line begun is awaited one wait of ours from its last character.
        qint64 remainingMs = m_serialLines.pending() ? exchange.waitMs : 0;
        for (const auto& owed : m_owed)
            if (owed.command != exchange.command)
                remainingMs = std::max(remainingMs, 2 * owed.waitMs - owed.sentAt.elapsed());
        if (remainingMs <= 0 || !WaitForInput(int(remainingMs)))
            break;
    }
    // What has not come by now is lost; earlier attempts of this very command stay owed, since
    // their answer is as good as its own.
    std::erase_if(m_owed,
                  [&exchange](const OwedAnswer& owed) { return owed.command != exchange.command; });
    m_serialLines.Clear();
}

void CommandTransport::DrainInput()
{
    if (m_udpActive) {
        if (m_udpBound)
            ReadDatagrams();
    } else if (m_serial.isOpen() && m_serial.bytesAvailable() > 0) {
        OnSerialReceived(m_serial.readAll());
    }
}

bool CommandTransport::WaitForInput(int ms)
{
    bool arrived = false;
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &CommandTransport::received, &loop, [&loop, &arrived] {
        arrived = true;
        loop.quit();
    });
    quiet.start(ms);
    loop.exec();
    return arrived;
}

bool CommandTransport::SendCommandRetry(const QByteArray& text, int attempts)
{
    if (attempts > 100) {
        m_waitOverride = kLongWaitSteps;
        attempts -= 100;
    } else {
        m_waitOverride = 0;
    }
    for (int i = 0; i < attempts; ++i) {
        if (SendCommand(text)) {
            m_waitOverride = 0;
            return true;
        }
    }
    m_waitOverride = 0;
    return false;
}

void CommandTransport::SendWithoutWaiting(const QByteArray& text)
{
    if (m_udpActive) {
        if (m_udpHost.isNull())
            ReportInvalidAddress();
        else
            (m_udpBound ? m_receiveSocket : m_sendOnlySocket)
                .writeDatagram(text, m_udpHost, m_udpPort);
    } else if (!m_serial.isOpen()) {
        ReportClosedPort();
    } else {
        WriteSerial(text + "\r\n");
    }
}

bool CommandTransport::WriteSerial(const QByteArray& bytes)
{
    if (m_serial.write(bytes) != bytes.size()) {
        FailSend(kSerialFailureCaption, m_serial.errorString());
        return false;
    }
    // Wait for the write to complete without blocking the receive notifications.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&m_serial, &QSerialPort::bytesWritten, &loop, [this, &loop] {
        if (m_serial.bytesToWrite() == 0)
            loop.quit();
    });
    if (m_serial.bytesToWrite() > 0) {
        timeout.start(kWriteTimeoutBaseMs
                      + kWriteTimeoutPerCharMs * static_cast<int>(bytes.size()));
        loop.exec();
    }
    if (m_serial.bytesToWrite() == 0)
        return true;
    // The command did not go out: no answer can come, and its rest must not go out in front of
    // the next command.
    m_serial.clear(QSerialPort::Output);
    FailSend(
        kSerialFailureCaption,
        QStringLiteral("Команда не отправлена: запись в последовательный порт %1 не завершилась.")
            .arg(m_serial.portName()));
    return false;
}

void CommandTransport::WaitForAnswer(const Exchange& exchange)
{
    if (exchange.complete)
        return;
    // The documented number of 20-ms steps bounds the wait; the answer ends it at once.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &CommandTransport::answerCompleted, &loop, [&loop, &exchange] {
        if (exchange.complete)
            loop.quit();
    });
    deadline.start(exchange.waitMs);
    loop.exec();
}

void CommandTransport::ReportOnce(const QString& caption, const QString& text)
{
    // Once per action: its attempts would otherwise repeat the message.
    if (m_failureReported)
        return;
    m_failureReported = true;
    emit linkError(caption, text);
}

void CommandTransport::FailSend(const QString& caption, const QString& reason)
{
    m_sendError = reason;
    ReportOnce(caption, reason);
}

void CommandTransport::ReportClosedPort()
{
    FailSend(kSerialFailureCaption,
             QStringLiteral("Последовательный порт %1 не открыт; команда не отправлена.")
                 .arg(m_serialPortName));
}

void CommandTransport::ReportInvalidAddress()
{
    FailSend(kOpenErrorCaption,
             QStringLiteral("Адрес ДК в настройках связи недействителен: «%1».\n\nНужны четыре "
                            "десятичные группы через точку, например 169.254.016.001.")
                 .arg(m_udpAddressText));
}

// --- Receive handlers ----------------------------------------------------------------------

void CommandTransport::OnSerialReceived(QByteArray characters)
{
    characters.truncate(kMaxPiece);
    if (m_udpActive || characters.isEmpty())
        return;
    if (m_current && m_current->sent)
        m_current->collected += characters;
    const auto lines = m_serialLines.Add(AsStringView(characters));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line answers nothing, and a line repeated in one read is a duplicate (see
        // ReadDatagrams); the carriage return stays in the answer text.
        const std::string& line = lines[i];
        if (line != "\r" && !line.empty() && (i == 0 || line != lines[i - 1]))
            TakeAnswer(QByteArray::fromStdString(line));
    }
    emit received(characters);
}

void CommandTransport::ReadDatagrams()
{
    // A datagram that arrives together with an identical one is a duplicate made on the way:
    // two answers of the controller come at least one command's work apart.
    QByteArray previous;
    while (m_receiveSocket.hasPendingDatagrams()) {
        // Read at most what counts of a datagram: asking its size first would cost a system
        // call for every answer.
        const QNetworkDatagram datagram = m_receiveSocket.receiveDatagram(kMaxPiece);
        if (!previous.isNull() && datagram.data() == previous)
            continue;
        previous = datagram.data();
        OnDatagramReceived(datagram.data(), datagram.senderAddress(),
                           static_cast<quint16>(datagram.senderPort()));
    }
}

void CommandTransport::OnDatagramReceived(const QByteArray& datagram, const QHostAddress& sender,
                                          quint16 senderPort)
{
    if (!m_udpActive)
        return;
    // Only the controller in use may answer; anything else would pass for its output. Its port
    // counts as much as its address: two controllers may share one address (a gateway that
    // forwards ports), and a late answer of the one would fill the other's reads.
    if (m_udpHost.isNull() || senderPort != m_udpPort
        || !sender.isEqual(m_udpHost, QHostAddress::TolerantConversion))
        return;
    QByteArray text = datagram.left(kMaxPiece);
    if (const auto zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    TakeAnswer(text);
    emit received(text);
}

void CommandTransport::TakeAnswer(const QByteArray& text)
{
    const auto result = SuccessResultStart(AsStringView(text));
    Exchange* owner = nullptr;
    bool ownAnswer = true;
    if (!m_owed.empty()) {
        const OwedAnswer owed = m_owed.front();
        m_owed.pop_front();
        owner = owed.exchange;
        if (!owner && m_current && owed.command == m_current->command) {
            // An earlier attempt of the command now waiting: its success counts for this one;
            // a refusal is kept as the text of this one, since it tells what the controller makes
            // of the command (a controller below 1.1.0 refuses "get ver").
            if (!result) {
                if (!m_current->answered && !m_current->complete)
                    m_current->answer = text;
                return;
            }
            owner = m_current;
            ownAnswer = false;
        }
    } else if (m_current && m_current->sent) {
        owner = m_current;
    }
    if (!owner)
        return;
    if (ownAnswer) {
        // A second answer to one attempt (a duplicate) tells nothing more.
        if (owner->answered)
            return;
        owner->answered = true;
    }
    if (owner->complete)
        return;
    if (!result) {
        owner->answer = text;
        return;
    }
    owner->answer = text.mid(static_cast<qsizetype>(*result));
    owner->complete = true;
    emit answerCompleted();
}

// --- Answer reading ------------------------------------------------------------------------

void CommandTransport::SplitAnswerFields(const QByteArray& text)
{
    m_fields = ::SplitAnswerFields(AsStringView(text));
}

void CommandTransport::ParseAnswerMap(const QByteArray& text)
{
    SplitAnswerFields(text);
    ::ParseAnswerMap(AsStringView(text), m_answerMap);
}
