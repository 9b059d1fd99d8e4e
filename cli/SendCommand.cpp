// Sends one command to the controller, as the configurator's windows do, and prints its answer.

// lib
#include "cli/Command.h"
#include "cli/LinkOptions.h"
#include "link/Cp1251.h"

// Qt

namespace {

int RunSend(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kSend{
    "send", "[--udp HOST:PORT] [--serial DEVICE] [--local-port P] [--attempts N] COMMAND...",
    "sends one command (link from config.str unless an option names it) and prints the "
    "answer text; exit 4 without \"SUCCESS:\", 1 when the link cannot be opened or the "
    "command cannot be sent",
    &RunSend};
const CommandRegistration kRegisterSend(kSend);

struct SendOptions {
    LinkOptions link;
    int attempts = 1;
    QStringList words;
};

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
        if (!ReadLinkOption(arg, value, options.link, ok)) {
            if (arg == QLatin1String("--attempts"))
                options.attempts = value.toInt(&ok);
            else
                ok = false;
        }
        if (!ok || options.attempts < 1)
            return std::nullopt;
    }
    if (options.words.isEmpty() || !LinkOptionsValid(options.link))
        return std::nullopt;
    return options;
}

int RunSend(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = ParseOptions(args);
    if (!options)
        return UsageError(kSend, err);

    CommandTransport transport(options->link.localPort);
    if (const int status = PrepareCliLink(transport, options->link, err); status != kExitOk)
        return status;
    if (!transport.OpenLink(options->link.serial))
        return kExitFileError;

    // Commands travel as Windows-1251 bytes, as the console sends them.
    const QByteArray command = ToCp1251(options->words.join(QLatin1Char(' ')));
    const bool success = transport.SendCommandRetry(command, options->attempts);
    transport.CloseSerialPort();
    if (!success && !transport.sendError().isEmpty()) {
        err << "configvirm-cli: the command could not be sent: " << transport.sendError()
            << Qt::endl;
        return kExitFileError;
    }
    out << FromCp1251(transport.answerText()) << Qt::endl;
    if (!success)
        err << "configvirm-cli: no answer with \"SUCCESS:\"" << Qt::endl;
    return success ? kExitOk : kExitNoSuccess;
}

} // namespace
