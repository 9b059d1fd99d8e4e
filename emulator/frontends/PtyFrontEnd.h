#pragma once

// Qt
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class ControllerModel;
class FaultInjector;
class QSocketNotifier;

// The controller's serial side on a pseudo-terminal: command lines end with CR LF, answers are
// sent with CR LF. With a baud rate the line is paced like a wire: a command is taken only after
// its bytes' wire time, and answers leave at that rate.
class PtyFrontEnd : public QObject {
    Q_OBJECT
public:
    PtyFrontEnd(ControllerModel& model, FaultInjector& faults, int baud, QObject* parent = nullptr);
    ~PtyFrontEnd() override;

    // Opens the pseudo-terminal and makes linkPath a symbolic link to its terminal side (an
    // existing symbolic link there is replaced; any other file is left alone and reported).
    bool Open(const QString& linkPath, QString* error);
    [[nodiscard]] QString terminalPath() const { return m_terminalPath; }

private:
    void ReadCommands();
    void TakeLine(const QByteArray& line);
    void Reply(const QByteArray& text);
    void Send(const QByteArray& bytes);
    void Flush();
    [[nodiscard]] qint64 WireTimeMs(qsizetype bytes) const;

    ControllerModel& m_model;
    FaultInjector& m_faults;
    int m_baud;
    int m_controller = -1;
    int m_terminal = -1; // held open so that the link survives the configurator closing the port
    QString m_terminalPath;
    QString m_linkPath;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_line;
    bool m_droppingLine = false; // the line being received was answered as too long
    qint64 m_lineStartMs = -1;
    qint64 m_wireFreeAtMs = 0; // when the incoming wire has carried everything received so far
    QElapsedTimer m_clock;
    QByteArray m_out;
    QTimer m_outTimer;
};
