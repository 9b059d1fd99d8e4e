#pragma once

// Qt
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Std
#include <gtest/gtest.h>

// The dk-emulator program on a free UDP port of 127.0.0.1, answering to each command's sender
// port, with any further options. Stopped with SIGTERM when destroyed.
class EmulatorProcess {
public:
    explicit EmulatorProcess(const QStringList& options = {})
    {
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(QStringLiteral(DK_EMULATOR_PATH),
                        QStringList{QStringLiteral("--udp-port"), QStringLiteral("0"),
                                    QStringLiteral("--reply-port"), QStringLiteral("0")}
                            + options);
        EXPECT_TRUE(m_process.waitForStarted());
        while (!m_banner.contains('\n') && m_process.waitForReadyRead(5000))
            m_banner += m_process.readAllStandardError();
        const auto match =
            QRegularExpression(QStringLiteral(":(\\d+),")).match(QString::fromUtf8(m_banner));
        m_port = static_cast<quint16>(match.captured(1).toUInt());
        EXPECT_NE(m_port, 0) << m_banner.toStdString();
    }
    ~EmulatorProcess() { Stop(); }

    [[nodiscard]] quint16 port() const { return m_port; }
    // Ends the program as a user's Ctrl+C would; true when it ended by itself in time.
    bool Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        if (m_process.waitForFinished(5000))
            return true;
        m_process.kill();
        m_process.waitForFinished();
        return false;
    }

private:
    QProcess m_process;
    QByteArray m_banner;
    quint16 m_port = 0;
};
