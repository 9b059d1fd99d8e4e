#pragma once

// Qt
#include <QProcess>
#include <QStringList>

// Std
#include <functional>
#include <gtest/gtest.h>

// Runs configvirm-cli as a user would and collects what it printed.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes; // stdout as written, for binary output
};

// childSetup runs in the child between fork and exec (resource limits).
inline CliResult RunCli(const QStringList& args, const QString& workingDirectory = {},
                        int timeoutMs = 60000, std::function<void()> childSetup = {})
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(QStringLiteral(CONFIGVIRM_CLI_PATH), args);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(timeoutMs)) << "configvirm-cli did not finish";
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
}
