/*
 * Handles the link options that controller commands share: it declares them, reads them, and gets
 * a CommandTransport ready by them. ReadLinkOptions only refuses --udp together with --serial.
 * PrepareCliLink loads the saved link settings first and then lets the options override them. It
 * starts the UDP socket whenever the chosen link is UDP, and returns an exit status that is
 * kExitOk only when the transport can talk.
 */
#include "cli/LinkOptions.h"

// lib
#include "cli/CommandLine.h"

namespace {

// toUInt refuses signs and non-digits, and the bound refuses values such as "70000", so only
// 0..65535 reaches the cast.
bool ParsePort(const QString& text, quint16& port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

} // namespace

std::vector<CliOption> WithLinkOptions(std::vector<CliOption> commandOptions)
{
    std::vector<CliOption> options{
        {.name = "udp",
         .valueName = "HOST:PORT",
         .help = "talk UDP to the controller at HOST (four decimal groups) and PORT"},
        {.name = "serial", .valueName = "DEVICE", .help = "talk over the serial port DEVICE"},
        {.name = "local-port",
         .valueName = "P",
         .help = "receive answers on local UDP port P, 11990 without it, 0 for a free one",
         .range = ValueRange{0, 65535}},
    };
    options.insert(options.end(), commandOptions.begin(), commandOptions.end());
    return options;
}

std::optional<LinkOptions> ReadLinkOptions(const CommandLine& line, QTextStream& err)
{
    // Only the clash between --udp and --serial is checked here; the address in --udp is checked
    // later, in PrepareCliLink.
    if (line.optionSet("udp") && line.optionSet("serial")) {
        line.usageError(QStringLiteral("--udp and --serial exclude each other"), err);
        return std::nullopt;
    }
    return LinkOptions{
        line.optionText("udp"), line.optionText("serial"),
        static_cast<quint16>(line.optionNumber("local-port", CommandTransport::kReceivePort))};
}

int PrepareCliLink(CommandTransport& transport, const LinkOptions& options, QTextStream& err)
{
    // Each linkError the transport emits is printed as one line on err. The lambda holds err by
    // reference, so err has to outlive the transport.
    QObject::connect(&transport, &CommandTransport::linkError,
                     [&err](const QString& caption, const QString& text) {
                         err << "configvirm-cli: " << caption << ": "
                             << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
                             << Qt::endl;
                     });
    // The saved settings are applied first, so the options below override only what they name.
    transport.ApplyLinkSettings(transport.LoadLinkSettings());
    if (!options.udp.isEmpty()) {
        const auto colon = options.udp.lastIndexOf(QLatin1Char(':'));
        quint16 port = 0;
        if (colon < 0 || !ParsePort(options.udp.mid(colon + 1), port)
            || !transport.SetUdpDestination(options.udp.left(colon), port)) {
            err << "configvirm-cli: --udp " << options.udp
                << ": expected four decimal groups and a port" << Qt::endl;
            return kExitUsage;
        }
        transport.setActiveLinkUdp(true);
    } else if (!options.serial.isEmpty()) {
        transport.setActiveLinkUdp(false);
    } else if (transport.activeLinkIsUdp() && transport.udpHost().isNull()) {
        err << "configvirm-cli: config.str: the controller address is not four decimal groups"
            << Qt::endl;
        return kExitFileError;
    }

    // The socket starts for every UDP link, whether it comes from --udp or from the saved
    // settings; a port that cannot be bound is a file error.
    if (transport.activeLinkIsUdp() && !transport.StartUdp()) {
        err << "configvirm-cli: UDP port " << options.localPort << ": " << transport.udpError()
            << "; answers cannot be received" << Qt::endl;
        return kExitFileError;
    }
    return kExitOk;
}
