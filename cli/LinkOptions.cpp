#include "cli/LinkOptions.h"

// lib
#include "cli/Command.h"

namespace {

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

bool ReadLinkOption(const QString& name, const QString& value, LinkOptions& options, bool& ok)
{
    ok = true;
    if (name == QLatin1String("--udp"))
        options.udp = value;
    else if (name == QLatin1String("--serial"))
        options.serial = value;
    else if (name == QLatin1String("--local-port"))
        ok = ParsePort(value, options.localPort);
    else
        return false;
    return true;
}

bool LinkOptionsValid(const LinkOptions& options)
{
    return options.udp.isEmpty() || options.serial.isEmpty();
}

int PrepareCliLink(CommandTransport& transport, const LinkOptions& options, QTextStream& err)
{
    QObject::connect(&transport, &CommandTransport::linkError,
                     [&err](const QString& caption, const QString& text) {
                         err << "configvirm-cli: " << caption << ": "
                             << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
                             << Qt::endl;
                     });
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

    if (transport.activeLinkIsUdp() && !transport.StartUdp()) {
        err << "configvirm-cli: UDP port " << options.localPort << ": " << transport.udpError()
            << "; answers cannot be received" << Qt::endl;
        return kExitFileError;
    }
    return kExitOk;
}
