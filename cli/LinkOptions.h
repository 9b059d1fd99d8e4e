#pragma once

// lib
#include "link/CommandTransport.h"

// Qt
#include <QString>
#include <QTextStream>

// The options that choose the controller link, shared by every command that talks to it:
// --udp HOST:PORT, --serial DEVICE, --local-port P; without them config.str decides.
struct LinkOptions {
    QString udp;
    QString serial;
    quint16 localPort = CommandTransport::kReceivePort;

    inline static const char* const kUsage = "[--udp HOST:PORT] [--serial DEVICE] [--local-port P]";
};

// Reads one option and its value: false when name is not a link option; ok becomes false when
// the value is not valid.
bool ReadLinkOption(const QString& name, const QString& value, LinkOptions& options, bool& ok);
// False when the options contradict each other (both --udp and --serial).
[[nodiscard]] bool LinkOptionsValid(const LinkOptions& options);

// Applies config.str and the options to the transport, prints its link errors on err and starts
// its UDP side. Returns kExitOk, or the exit status after printing the reason.
int PrepareCliLink(CommandTransport& transport, const LinkOptions& options, QTextStream& err);
