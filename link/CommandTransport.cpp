/*
 * Sends one command at a time to the controller, over the serial port or over UDP as the link
 * settings choose, and waits for its answer in a nested event loop. SendCommandRetry repeats
 * SendCommand, which goes to SendSerialCommand or SendUdpCommand and then to WaitForAnswer. The
 * receive handlers fill m_answer, set m_answerComplete and emit answerCompleted, and that signal
 * ends the wait early. ApplyLinkSettings derives the active link, the serial port name and the UDP
 * destination from the Communic record. OpenLink resets the failure flag, so linkError reports
 * only one failure per action.
 */
#include "link/CommandTransport.h"

// lib
#include "link/ByteView.h"
#include "link/DecimalHostAddress.h"
#include "link/SerialDevice.h"

// Qt
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTimer>

namespace {

const QString kOpenErrorCaption = QStringLiteral("Ошибка связи c ДК"); // the "c" is Latin
const QString kOpenErrorText =
    QStringLiteral("Проверьте настройки связи!\n\nПередерните USB-кабель.");
const QString kSerialFailureCaption = QStringLiteral("ConfigVIRM");
// Both receive handlers keep only the text after this marker as the answer.
const QByteArray kSuccessMarker = QByteArrayLiteral("SUCCESS:");
// Write wait is 500 ms plus 50 ms per byte: a 10-character command plus "\r\n" is 12 bytes, so
// 1100 ms.
constexpr int kWriteTimeoutBaseMs = 500;
constexpr int kWriteTimeoutPerCharMs = 50;

} // namespace

CommandTransport::CommandTransport(quint16 receivePort, QString settingsPath, QObject* parent)
    : QObject(parent),
      m_settingsPath(std::move(settingsPath)),
      m_requestedReceivePort(receivePort)
{
    // The defaults come first, so the UDP destination is taken from a complete record before any
    // file is loaded.
    SetDefaultLinkSettings(m_settings);
    RestoreUdpDestination();
    m_serial.setBaudRate(QSerialPort::Baud115200);
    m_serial.setDataBits(QSerialPort::Data8);
    m_serial.setParity(QSerialPort::NoParity);
    m_serial.setStopBits(QSerialPort::OneStop);
    m_serial.setFlowControl(QSerialPort::NoFlowControl);
    // No notification brings more than the 2048 characters an answer may hold; the rest waits.
    m_serial.setReadBufferSize(kMaxPiece);
    // Every chunk goes through OnSerialReceived, which keeps it as an answer only while a command
    // is waiting.
    connect(&m_serial, &QSerialPort::readyRead, this,
            [this] { OnSerialReceived(m_serial.readAll()); });
    connect(&m_receiveSocket, &QUdpSocket::readyRead, this, &CommandTransport::ReadDatagrams);
}

// --- Link settings -------------------------------------------------------------------------

bool CommandTransport::LoadLinkSettings()
{
    return ::LoadLinkSettings(m_settings, m_settingsPath.toStdString());
}

void CommandTransport::ApplyLinkSettings(bool loaded)
{
    // The record decides the active link, the port name and the destination together; an address
    // that does not parse leaves the host null, and every later send reports it.
    const LinkTarget target = ::ApplyLinkSettings(m_settings, loaded);
    m_udpActive = target.udp;
    m_serialPortName = QString::fromStdString(target.serialPortName);
    SetUdpDestination(QString::fromStdString(target.host), target.port);
}

bool CommandTransport::SaveLinkSettings(QString* error)
{
    std::string reason;
    const bool saved = ::SaveLinkSettings(m_settings, &reason, m_settingsPath.toStdString());
    if (!saved && error)
        *error = QString::fromLocal8Bit(reason);
    return saved;
}

// --- UDP endpoints -------------------------------------------------------------------------

bool CommandTransport::StartUdp()
{
    // A second call keeps the existing binding.
    if (m_udpBound)
        return true;
    // No address sharing: two sockets on one port would steal each other's datagrams.
    m_udpBound = m_receiveSocket.bind(QHostAddress::AnyIPv4, m_requestedReceivePort);
    // On failure the reason is kept for udpError(), and sends fall back to the send-only socket.
    m_udpError = m_udpBound ? QString{} : m_receiveSocket.errorString();
    return m_udpBound;
}

quint16 CommandTransport::receivePort() const
{
    // After a bind with port 0 requested, this is the free port the system picked.
    return m_udpBound ? m_receiveSocket.localPort() : m_requestedReceivePort;
}

bool CommandTransport::SetUdpDestination(const QString& addressText, quint16 port)
{
    m_udpPort = port;
    m_udpAddressText = addressText;
    // The text is kept even when the host is null, so the invalid-address message can show it.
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
    // A new action: its first failure is shown again.
    m_failureReported = false;
    if (m_udpActive) {
        // Nothing could be sent: say so now instead of letting every attempt wait in vain.
        if (m_udpHost.isNull()) {
            ReportInvalidAddress();
            return false;
        }
        // UDP has nothing to open; only the address is checked.
        return true;
    }
    // Closing first lets a port that is already open be reopened under a new name.
    CloseSerialPort();
    // An empty name means the port from the settings.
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
    return m_udpActive ? SendUdpCommand(text) : SendSerialCommand(text);
}

bool CommandTransport::SendSerialCommand(const QByteArray& text)
{
    m_receiving = false;
    if (!m_serial.isOpen()) {
        ReportClosedPort();
        return false;
    }
    // Input left over from before is dropped, so it cannot become part of this command's answer.
    m_serial.clear(QSerialPort::Input);
    StartSerialAnswer();
    const bool written = WriteSerial(text + "\r\n");
    // Without an override, 30 steps of 20 ms give 600 ms; a failed write skips the wait.
    const bool complete = written && WaitForAnswer(m_waitOverride ? m_waitOverride : kSerialSteps);
    // Characters that arrive after the wait are no longer collected; they only reach received().
    m_receiving = false;
    return complete;
}

bool CommandTransport::SendUdpCommand(const QByteArray& text)
{
    // Cleared before sending, so the previous answer is never read as this one.
    m_answerComplete = false;
    m_answer.clear();
    if (m_udpHost.isNull()) {
        ReportInvalidAddress();
        return false;
    }
    QUdpSocket& socket = m_udpBound ? m_receiveSocket : m_sendOnlySocket;
    if (socket.writeDatagram(text, m_udpHost, m_udpPort) != text.size()) {
        // Nothing went out, so waiting could only pass a stale answer off as this one's.
        m_sendError = socket.errorString();
        return false;
    }
    // 11 steps, 220 ms, unless SendCommandRetry set a longer wait.
    return WaitForAnswer(m_waitOverride ? m_waitOverride : kUdpSteps);
}

bool CommandTransport::SendCommandRetry(const QByteArray& text, int attempts)
{
    // A count above 100 asks for long waits: 103 means 3 attempts of 250 steps each, 5 s apiece.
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
    // Reset on every exit, so later plain SendCommand calls use the normal wait.
    m_waitOverride = 0;
    return false;
}

void CommandTransport::SendWithoutWaiting(const QByteArray& text)
{
    // For the console; failures still go through FailSend, so sendError() and the one report per
    // action apply.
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
    // Bytes that do not all reach the port's buffer count as a failed send.
    if (m_serial.write(bytes) != bytes.size()) {
        FailSend(kSerialFailureCaption, m_serial.errorString());
        return false;
    }
    // Wait for the write to complete without blocking the receive notifications.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Both connections use the local loop as their context, so they end when the function returns.
    connect(&m_serial, &QSerialPort::bytesWritten, &loop, [this, &loop] {
        if (m_serial.bytesToWrite() == 0)
            loop.quit();
    });
    // When everything is already written there is nothing to wait for.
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

bool CommandTransport::WaitForAnswer(int steps)
{
    // The answer may have arrived while the write's event loop was running.
    if (m_answerComplete)
        return true;
    // The documented number of 20-ms steps bounds the wait; the answer ends it at once.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &CommandTransport::answerCompleted, &loop, &QEventLoop::quit);
    // With 30 steps, the deadline is 600 ms; the precise timer keeps such short waits accurate.
    deadline.start(steps * kStepMs);
    loop.exec();
    // False means the deadline passed with no complete answer.
    return m_answerComplete;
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

void CommandTransport::StartSerialAnswer()
{
    m_answer.clear();
    m_answerComplete = false;
    m_receiving = true;
}

void CommandTransport::OnSerialReceived(QByteArray characters)
{
    characters.truncate(kMaxPiece);
    // Serial input while UDP is active is dropped and not even passed to received().
    if (m_udpActive)
        return;
    if (m_receiving) {
        m_answer += characters;
        const auto marker = m_answer.indexOf(kSuccessMarker);
        // The answer completes only when this piece brings a line feed and the collected text
        // holds the marker. The last character is then removed: "SUCCESS:12\r\n" gives start 8 and
        // size 12, so the answer is "12\r".
        if (characters.contains('\n') && m_answer.size() >= 8 && marker >= 0) {
            // The text after the marker without the last character, the line feed that ended it.
            const auto start = marker + kSuccessMarker.size();
            m_answer = m_answer.mid(start, m_answer.size() - 1 - start);
            m_answerComplete = true;
            emit answerCompleted();
        }
    }
    // Every piece is emitted, even when no command is waiting, so the console sees it.
    emit received(characters);
}

void CommandTransport::ReadDatagrams()
{
    // The loop reads every queued datagram, since one notification may stand for several.
    while (m_receiveSocket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_receiveSocket.receiveDatagram();
        OnDatagramReceived(datagram.data(), datagram.senderAddress());
    }
}

void CommandTransport::OnDatagramReceived(const QByteArray& datagram, const QHostAddress& sender)
{
    if (!m_udpActive)
        return;
    // Only the controller in use may answer; anything else would pass for its output.
    if (m_udpHost.isNull() || !sender.isEqual(m_udpHost, QHostAddress::TolerantConversion))
        return;
    // Cut to the piece limit and at the first zero byte.
    QByteArray text = datagram.left(kMaxPiece);
    if (const auto zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    // A datagram without the marker still replaces the answer text but does not complete it; the
    // wait goes on until a later marked datagram or the deadline.
    if (const auto marker = text.indexOf(kSuccessMarker); marker >= 0) {
        m_answer = text.mid(marker + kSuccessMarker.size());
        m_answerComplete = true;
        emit answerCompleted();
    } else {
        m_answer = text;
    }
    emit received(text);
}

// --- Answer reading ------------------------------------------------------------------------

void CommandTransport::SplitAnswerFields(const QByteArray& text)
{
    // Kept for answerFields().
    m_fields = ::SplitAnswerFields(AsStringView(text));
}

void CommandTransport::ParseAnswerMap(const QByteArray& text)
{
    // Fields and map come from the same text; the map's earlier entries are not cleared here.
    SplitAnswerFields(text);
    ::ParseAnswerMap(AsStringView(text), m_answerMap);
}
