#pragma once

// lib
#include "controller/AnswerText.h"
#include "controller/CommandLink.h"
#include "controller/Communic.h"
#include "controller/SerialLines.h"

// Qt
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSerialPort>
#include <QUdpSocket>

// Std
#include <deque>
#include <string>
#include <vector>

// The command transport: the link settings, the serial port and the UDP endpoints, one command
// and its answer at a time (over UDP also several, sent together). Lives on the user-interface
// thread; its waits keep that thread's events flowing, so user actions (cancel buttons) run while a
// command is outstanding.
//
// Which command an answer belongs to. The controller answers every command once, in the order
// the commands came, with one datagram or one line, and the answer does not name its command.
// So the transport keeps, in order, the attempts that gave up before their answer came (the
// answers still owed), and takes each answer that arrives for the oldest one owed:
// - an answer owed to an earlier attempt of the command now being sent counts for it when it
//   carries "SUCCESS:" (the controller carried out this very command); any other is dropped;
// - before an attempt goes out, what has already arrived is taken this way, and while an answer
//   to another command is still owed the transport waits for it, up to one whole wait beyond
//   its attempt's own; after that it counts as lost. Only then does the command go out, so its
//   answer cannot be one meant for a command before it;
// - a command started while another waits (a button pressed during a poll) is such a later
//   command: it waits for the other's answer first, and that answer goes to the other.
// An answer later than twice its attempt's wait can still be taken for the next command's; the
// load's read-back comparison is the check for that.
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
    // Over UDP the commands go out one after another and their answers are awaited together: the
    // answers come in the commands' order, each to the oldest command still owed one, and the
    // wait ends with the last command's answer or its attempt's wait. A serial link, a command
    // started inside another's wait, or no bound receive port sends them one at a time.
    std::vector<std::optional<QByteArray>>
    SendTogether(const std::vector<QByteArray>& commands) override;
    // Sends a line without waiting (the console): its answer arrives through received().
    void SendWithoutWaiting(const QByteArray& text);
    [[nodiscard]] QByteArray answerText() const override { return m_answer; }
    // Why the last command could not be sent at all (a datagram too large, port 0, a closed or
    // failing serial port); empty when it went out. No answer can come to such a command.
    [[nodiscard]] QString sendError() const { return m_sendError; }
    [[nodiscard]] bool answerComplete() const { return m_answerComplete; }
    [[nodiscard]] int waitOverride() const { return m_waitOverride; }
    [[nodiscard]] int attemptWaitMs() const override { return AttemptWaitMs(); }
    // A command is on its way: waiting for earlier answers or for its own.
    [[nodiscard]] bool commandWaiting() const override { return m_current != nullptr; }

    // --- Receive handlers (called by the sockets; public so that they can be driven directly) ---
    void OnSerialReceived(QByteArray characters);
    // A datagram counts only when it comes from the controller's address and port.
    void OnDatagramReceived(const QByteArray& datagram, const QHostAddress& sender,
                            quint16 senderPort);

    // --- Answer reading ---
    void SplitAnswerFields(const QByteArray& text);
    void ParseAnswerMap(const QByteArray& text);
    [[nodiscard]] const std::vector<std::string>& answerFields() const { return m_fields; }
    [[nodiscard]] AnswerMap& answerMap() { return m_answerMap; }

signals:
    // Every piece of text received from the controller, answer or not (the console listens).
    void received(const QByteArray& piece);
    // Every attempt of a command that waits for its answer, as it goes out (the console shows it).
    void commandSent(const QByteArray& command);
    // A failure the user must see: the serial port cannot be opened, a command went to a closed
    // port or could not be written, or the controller's address is not valid. The windows show it
    // as a message box; the command-line tool prints it.
    void linkError(const QString& caption, const QString& text);
    void answerCompleted();

private:
    // One attempt of a command, from its start to the end of its wait.
    struct Exchange {
        QByteArray command;
        QByteArray answer; // the text after "SUCCESS:", or the text of a refusal
        QByteArray collected; // serial: every character received since the command went out
        bool sent = false;
        bool answered = false; // this attempt's own answer has come
        bool complete = false; // an answer to this command carried "SUCCESS:"
        bool owed = false; // listed among the answers owed
        int waitMs = 0;
        QElapsedTimer sentAt;
    };
    // An attempt that gave up before its answer came; exchange is set while it still waits.
    struct OwedAnswer {
        QByteArray command;
        Exchange* exchange = nullptr;
        QElapsedTimer sentAt;
        int waitMs = 0;
    };

    bool CanSend();
    [[nodiscard]] int AttemptWaitMs() const;
    void SendSerialCommand(Exchange& exchange);
    void SendUdpCommand(Exchange& exchange);
    // Takes what has arrived, then waits while an answer to another command is still owed.
    void SettleEarlierAnswers(Exchange& exchange);
    void DrainInput();
    // True when anything arrived within ms.
    bool WaitForInput(int ms);
    void TakeAnswer(const QByteArray& text);
    bool WriteSerial(const QByteArray& bytes);
    void WaitForAnswer(const Exchange& exchange);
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
    Exchange* m_current = nullptr;
    std::deque<OwedAnswer> m_owed;
    SerialLines m_serialLines;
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
