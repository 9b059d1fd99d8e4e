#pragma once

// lib
#include "link/AnswerText.h"
#include "link/CommandLink.h"
#include "link/Communic.h"

// Qt
#include <QHostAddress>
#include <QObject>
#include <QSerialPort>
#include <QUdpSocket>

// Std
#include <string>
#include <vector>

// The command transport: the link settings, the serial port and the UDP endpoints, one command
// and its answer at a time. Lives on the user-interface thread; its waits keep that thread's
// events flowing, so user actions (cancel buttons) run while a command is outstanding.
class CommandTransport : public QObject, public CommandLink {
    Q_OBJECT
public:
    static constexpr quint16 kReceivePort = 11990;
    static constexpr int kStepMs = 20;
    static constexpr int kSerialSteps = 30;
    static constexpr int kUdpSteps = 11;
    static constexpr int kLongWaitSteps = 250;
    static constexpr qsizetype kMaxPiece = 2048;

    // receivePort: the local UDP port the answers arrive at (0 picks a free one, for tests);
    // settingsPath: the link settings file.
    explicit CommandTransport(quint16 receivePort = kReceivePort,
                              QString settingsPath = QString::fromLatin1(kLinkSettingsFileName),
                              QObject* parent = nullptr);

    // --- Link settings ---
    bool LoadLinkSettings();
    void ApplyLinkSettings(bool loaded);
    // Writes record to the settings file in one step (a temporary file renamed over the old one)
    // and then makes it the record in use: the active link choice, the serial port name and the
    // UDP destination follow it. False with the system's reason in error when the file cannot be
    // written; the file and the record in use are then unchanged.
    bool SaveLinkSettings(const Communic& record, QString* error = nullptr);
    [[nodiscard]] Communic& settings() { return m_settings; }
    [[nodiscard]] const Communic& settings() const { return m_settings; }
    // The link settings file that is read and written.
    [[nodiscard]] const QString& settingsPath() const { return m_settingsPath; }

    // --- UDP endpoints ---
    // Binds the receive port on all local IPv4 addresses; false (reason in udpError()) when it
    // cannot, and the serial link stays usable.
    bool StartUdp();
    [[nodiscard]] bool udpReceiving() const { return m_udpBound; }
    [[nodiscard]] quint16 receivePort() const;
    [[nodiscard]] QString udpError() const { return m_udpError; }

    // --- Active link choice and destinations ---
    [[nodiscard]] bool activeLinkIsUdp() const { return m_udpActive; }
    void setActiveLinkUdp(bool udp) { m_udpActive = udp; }
    [[nodiscard]] QString serialPortName() const { return m_serialPortName; }
    // The port that OpenLink opens by default (a pseudo-terminal in tests).
    void setSerialPortName(const QString& name) { m_serialPortName = name; }
    // The controller in use: commands go there and datagrams are taken only from there. False
    // when the address text is not four decimal groups (nothing can be sent then).
    bool SetUdpDestination(const QString& addressText, quint16 port);
    // Back to the address and port of the settings (after a link test).
    void RestoreUdpDestination();
    [[nodiscard]] QHostAddress udpHost() const { return m_udpHost; }
    [[nodiscard]] quint16 udpPort() const { return m_udpPort; }

    // --- Commands ---
    bool OpenLink(const QString& portName = {}) override;
    void CloseSerialPort() override;
    [[nodiscard]] bool isSerialOpen() const { return m_serial.isOpen(); }
    bool SendCommand(const QByteArray& text);
    bool SendCommandRetry(const QByteArray& text, int attempts) override;
    // Sends a line without waiting (the console): its answer arrives through received().
    void SendWithoutWaiting(const QByteArray& text);
    [[nodiscard]] QByteArray answerText() const override { return m_answer; }
    // Why the last command could not be sent at all (a datagram too large, port 0, a closed or
    // failing serial port); empty when it went out. No answer can come to such a command.
    [[nodiscard]] QString sendError() const { return m_sendError; }
    [[nodiscard]] bool answerComplete() const { return m_answerComplete; }
    [[nodiscard]] int waitOverride() const { return m_waitOverride; }

    // --- Receive handlers (called by the sockets; public so that they can be driven directly) ---
    // A serial command has gone out: what arrives from now on is collected as its answer.
    void StartSerialAnswer();
    void OnSerialReceived(QByteArray characters);
    void OnDatagramReceived(const QByteArray& datagram, const QHostAddress& sender);

    // --- Answer reading ---
    void SplitAnswerFields(const QByteArray& text);
    void ParseAnswerMap(const QByteArray& text);
    [[nodiscard]] const std::vector<std::string>& answerFields() const { return m_fields; }
    [[nodiscard]] AnswerMap& answerMap() { return m_answerMap; }

signals:
    // Every piece of text received from the controller, answer or not (the console listens).
    void received(const QByteArray& piece);
    // A failure the user must see: the serial port cannot be opened, a command went to a closed
    // port or could not be written, or the controller's address is not valid. The windows show it
    // as a message box; the command-line tool prints it.
    void linkError(const QString& caption, const QString& text);
    void answerCompleted();

private:
    bool SendSerialCommand(const QByteArray& text);
    bool SendUdpCommand(const QByteArray& text);
    bool WriteSerial(const QByteArray& bytes);
    bool WaitForAnswer(int steps);
    void ReadDatagrams();
    // Reports a failure once per action (one OpenLink), however many attempts meet it.
    void ReportOnce(const QString& caption, const QString& text);
    // The command could not go out: the reason is kept for sendError() and reported once.
    void FailSend(const QString& caption, const QString& reason);
    void ReportClosedPort();
    void ReportInvalidAddress();

    Communic m_settings;
    QString m_settingsPath;
    quint16 m_requestedReceivePort;

    bool m_udpActive = true;
    QString m_serialPortName = QStringLiteral("COM1");
    QHostAddress m_udpHost; // null when the address text is not four decimal groups
    QString m_udpAddressText;
    quint16 m_udpPort = kDefaultControllerPort;

    QByteArray m_answer;
    QString m_sendError;
    bool m_answerComplete = false;
    bool m_receiving = false;
    int m_waitOverride = 0;
    bool m_failureReported = false;
    AnswerMap m_answerMap;
    std::vector<std::string> m_fields;

    QSerialPort m_serial;
    QUdpSocket m_receiveSocket; // bound to the receive port; also sends, so answers return to it
    QUdpSocket m_sendOnlySocket; // sends when the receive port could not be bound
    bool m_udpBound = false;
    QString m_udpError;
};
