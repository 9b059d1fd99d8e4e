#pragma once

// Qt
#include <QByteArray>
#include <QString>

// Std
#include <optional>
#include <vector>

// What the engines that talk to the controller need of the command transport: open the link,
// send one command with its attempts, and read the answer text of the last command.
class CommandLink {
public:
    virtual ~CommandLink() = default;

    // Opens the link before a controller action; the serial port name of the settings is used
    // when portName is empty. Reports its own failure to the user and returns false.
    virtual bool OpenLink(const QString& portName = {}) = 0;
    virtual void CloseSerialPort() = 0;
    // Sends text up to `attempts` times (above 100: attempts − 100 with the long wait) and
    // returns true at the first answer that carries "SUCCESS:".
    virtual bool SendCommandRetry(const QByteArray& text, int attempts) = 0;
    // Sends each command once and gives, in order, the answer of each that got one carrying
    // "SUCCESS:" (the bytes after it). A link that can has them all on their way at once and waits
    // once for all their answers; then a lost answer hands the later ones to earlier commands, so
    // the caller checks each answer's shape, and the commands of one call must expect answers
    // that tell them apart.
    virtual std::vector<std::optional<QByteArray>>
    SendTogether(const std::vector<QByteArray>& commands)
    {
        std::vector<std::optional<QByteArray>> answers;
        for (const auto& command : commands)
            answers.push_back(SendCommandRetry(command, 1) ? std::optional(answerText())
                                                           : std::nullopt);
        return answers;
    }
    // The answer of the last command: the bytes after "SUCCESS:" (see the transport).
    [[nodiscard]] virtual QByteArray answerText() const = 0;
    // A command is waiting for its answer (a periodic poll then waits its turn).
    [[nodiscard]] virtual bool commandWaiting() const { return false; }
    // How long one attempt waits for its answer; an answer that takes longer came late. 0 when
    // not known.
    [[nodiscard]] virtual int attemptWaitMs() const { return 0; }
};
