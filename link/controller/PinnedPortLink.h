#pragma once

// lib
#include "controller/CommandTransport.h"

// The transport with a serial device chosen by the caller: opening the link with an empty port
// name opens that device rather than the port of the link settings. For the command-line tool's
// --serial and for tests on a pseudo-terminal.
class PinnedPortLink final : public CommandLink {
public:
    PinnedPortLink(CommandTransport& transport, QString device)
        : m_transport(transport),
          m_device(std::move(device))
    {
    }

    bool OpenLink(const QString& portName = {}) override
    {
        return m_transport.OpenLink(portName.isEmpty() ? m_device : portName);
    }
    void CloseSerialPort() override { m_transport.CloseSerialPort(); }
    bool SendCommandRetry(const QByteArray& text, int attempts) override
    {
        return m_transport.SendCommandRetry(text, attempts);
    }
    std::vector<std::optional<QByteArray>>
    SendTogether(const std::vector<QByteArray>& commands) override
    {
        return m_transport.SendTogether(commands);
    }
    [[nodiscard]] QByteArray answerText() const override { return m_transport.answerText(); }
    [[nodiscard]] bool commandWaiting() const override { return m_transport.commandWaiting(); }
    [[nodiscard]] int attemptWaitMs() const override { return m_transport.attemptWaitMs(); }

private:
    CommandTransport& m_transport;
    QString m_device;
};
