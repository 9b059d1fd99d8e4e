// Sends one command to the controller, as the configurator's windows do, and prints its answer.

// lib
#include "cli/Command.h"
#include "link/CommandTransport.h"

// Qt
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

int RunSend(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kSend{"send",
                       "[--udp HOST:PORT] [--serial DEVICE] [--local-port P] [--attempts N] COMMAND...",
                       "sends one command (link from config.str unless an option names it) and prints the "
                       "answer text; exit 4 without \"SUCCESS:\", 1 when the link cannot be opened",
                       &RunSend};
const CommandRegistration kRegisterSend(kSend);

struct SendOptions {
    QString udp;
    QString serial;
    quint16 localPort = CommandTransport::kReceivePort;
    int attempts = 1;
    QStringList words;
};

bool ParsePort(const QString& text, quint16& port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

std::optional<SendOptions> ParseOptions(const QStringList& args)
{
    SendOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!options.words.isEmpty() || !arg.startsWith(QLatin1String("--"))) {
            options.words << arg;
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const QString value = args[++i];
        bool ok = true;
        if (arg == QLatin1String("--udp"))
            options.udp = value;
        else if (arg == QLatin1String("--serial"))
            options.serial = value;
        else if (arg == QLatin1String("--local-port"))
            ok = ParsePort(value, options.localPort);
        else if (arg == QLatin1String("--attempts"))
            options.attempts = value.toInt(&ok);
        else
            ok = false;
        if (!ok || options.attempts < 1)
            return std::nullopt;
    }
    if (options.words.isEmpty() || (!options.udp.isEmpty() && !options.serial.isEmpty()))
        return std::nullopt;
    return options;
}

int RunSend(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = ParseOptions(args);
    if (!options)
        return UsageError(kSend, err);

    CommandTransport transport(options->localPort);
    QObject::connect(&transport, &CommandTransport::linkError,
                     [&err](const QString& caption, const QString& text) {
                         err << "configvirm-cli: " << caption << ": "
                             << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
                     });
    transport.ApplyLinkSettings(transport.LoadLinkSettings());
    if (!options->udp.isEmpty()) {
        const auto colon = options->udp.lastIndexOf(QLatin1Char(':'));
        quint16 port = 0;
        if (colon < 0 || !ParsePort(options->udp.mid(colon + 1), port)
            || !transport.SetUdpDestination(options->udp.left(colon), port)) {
            err << "configvirm-cli: --udp " << options->udp << ": expected four decimal groups and a port"
                << Qt::endl;
            return kExitUsage;
        }
        transport.setActiveLinkUdp(true);
    } else if (!options->serial.isEmpty()) {
        transport.setActiveLinkUdp(false);
    } else if (transport.activeLinkIsUdp() && transport.udpHost().isNull()) {
        err << "configvirm-cli: config.str: the controller address is not four decimal groups" << Qt::endl;
        return kExitFileError;
    }

    if (transport.activeLinkIsUdp() && !transport.StartUdp()) {
        err << "configvirm-cli: UDP port " << options->localPort << ": " << transport.udpError()
            << "; answers cannot be received" << Qt::endl;
        return kExitFileError;
    }
    if (!transport.OpenLink(options->serial))
        return kExitFileError;

    // Commands travel as Windows-1251 bytes, as the console sends them.
    QStringEncoder encoder("windows-1251");
    const QByteArray command = encoder.encode(options->words.join(QLatin1Char(' ')));
    const bool success = transport.SendCommandRetry(command, options->attempts);
    transport.CloseSerialPort();
    QStringDecoder decoder("windows-1251");
    out << decoder.decode(transport.answerText()) << Qt::endl;
    if (!success)
        err << "configvirm-cli: no answer with \"SUCCESS:\"" << Qt::endl;
    return success ? kExitOk : kExitNoSuccess;
}

} // namespace
