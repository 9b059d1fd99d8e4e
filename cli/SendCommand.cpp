// Sends one command to the controller, as the configurator's windows do, and prints its answer.

// lib
#include "cli/CommandLine.h"
#include "cli/LinkOptions.h"
#include "qt/Cp1251.h"

// Std
#include <limits>

namespace {

int RunSend(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kSend{
    .name = "send",
    .summary = "sends one command (link from config.str unless an option names it) and prints the "
               "answer text; exit 4 without \"SUCCESS:\", 1 when the link cannot be opened or the "
               "command cannot be sent",
    .arguments = {{"COMMAND", "the words of the controller command", true}},
    .options = WithLinkOptions(
        {{.name = "attempts",
          .valueName = "N",
          .help = "send up to N times until an answer carries \"SUCCESS:\", once without it; "
                  "above 100, N - 100 attempts with the long wait",
          .range = ValueRange{1, std::numeric_limits<int>::max()}}}),
    .exitStatuses = {{kExitOk, "the answer carried \"SUCCESS:\""},
                     {kExitFileError,
                      "the link cannot be opened, port P is taken or the command cannot be sent "
                      "at all (the reason is printed)"},
                     kUsageExitStatus,
                     {kExitNoSuccess, "no answer carried \"SUCCESS:\""}},
    .run = &RunSend,
    .optionsFirst = true};
const CommandRegistration kRegisterSend(kSend);

// Declared ahead of kSend, which points at it; it checks the text, opens the link, sends the
// command and prints the answer.
int RunSend(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    // ReadLinkOptions has already printed the usage error when it returns nothing.
    const auto link = ReadLinkOptions(line, err);
    if (!link)
        return kExitUsage;
    // The words are joined with single spaces into one command text, so several spaces between
    // quoted words are kept but spaces between arguments are not.
    const QString text = line.arguments().join(QLatin1Char(' '));
    // The controller would receive a substitute byte in place of the character.
    if (const auto character = FirstCharacterOutsideCp1251(text))
        return line.usageError(
            QStringLiteral("the character \"%1\" (U+%2) cannot be sent: Windows-1251 has no byte "
                           "for it")
                .arg(*character)
                .arg(character->toUcs4().value(0), 4, 16, QLatin1Char('0')),
            err);

    // Both the link check and the opening happen before anything is sent, so a bad link ends with
    // its status and sends nothing.
    CommandTransport transport(link->localPort);
    if (const int status = PrepareCliLink(transport, *link, err); status != kExitOk)
        return status;
    if (!transport.OpenLink(link->serial))
        return kExitFileError;

    // Commands travel as Windows-1251 bytes, as the console sends them.
    const QByteArray command = ToCp1251(text);
    // Without --attempts the command is sent once. The option's range keeps N at 1 or more.
    const bool success = transport.SendCommandRetry(command, line.optionNumber("attempts", 1));
    // The serial port is closed before any output is printed, whether or not the send succeeded.
    transport.CloseSerialPort();
    // A non-empty send error means the command never went out, which exits with kExitFileError. A
    // sent command without "SUCCESS:" still prints its answer and exits with kExitNoSuccess.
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
