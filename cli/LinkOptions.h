#pragma once

// lib
#include "cli/Command.h"
#include "controller/CommandTransport.h"

// Qt
#include <QString>
#include <QTextStream>

// Std
#include <optional>
#include <vector>

// The options that choose the controller link, shared by every command that talks to it:
// --udp HOST:PORT, --serial DEVICE, --local-port P; without them config.str decides.
struct LinkOptions {
    QString udp;
    QString serial;
    quint16 localPort = CommandTransport::kReceivePort;
};

// The declarations of the link options followed by a command's own.
[[nodiscard]] std::vector<CliOption> WithLinkOptions(std::vector<CliOption> commandOptions);
// Reads the link options of a parsed command line; nothing after a usage error when they
// contradict each other (both --udp and --serial).
std::optional<LinkOptions> ReadLinkOptions(const CommandLine& line, QTextStream& err);

// Applies config.str and the options to the transport, prints its link errors on err and starts
// its UDP side. Returns kExitOk, or the exit status after printing the reason.
int PrepareCliLink(CommandTransport& transport, const LinkOptions& options, QTextStream& err);
