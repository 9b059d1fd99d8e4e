#pragma once

// Qt
#include <QByteArray>
#include <QString>

// What the service actions need of the window that runs them: the controller window gives them
// its status line, its live state monitor and its questions; the command-line tool
// prints instead.
class ServiceFrame {
public:
    virtual ~ServiceFrame() = default;

    // Polling would mix its commands with the action's: the monitor stops first.
    virtual void StopMonitor() = 0;
    virtual void SetStatusLine(const QString& text) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool Confirm(const QString& caption, const QString& text) = 0;
};

// How a service command went: the link could not be opened (the transport has told the user),
// no answer carried "SUCCESS:", or it did.
enum class CommandOutcome { LinkFailed, Failed, Succeeded };

// A command's outcome and, when it succeeded, the answer text.
struct CommandResult {
    CommandOutcome outcome;
    QByteArray answer;
};
