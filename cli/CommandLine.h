#pragma once

// lib
#include "cli/Command.h"

// Qt
#include <QCommandLineParser>

// The command line of one command, parsed and checked by the command's declarations: every
// option known and given its value, every required option present, every whole number inside its
// range and as many arguments as declared. A command's run function only reads it.
class CommandLine {
public:
    // Parses args, the words after the command's name.
    CommandLine(const CliCommand& command, const QStringList& args);

public: // the outcome of parsing
    [[nodiscard]] bool helpRequested() const { return m_helpRequested; }
    // Why the command line does not fit the declarations; empty when it does.
    [[nodiscard]] const QString& problem() const { return m_problem; }

public: // what the user gave
    [[nodiscard]] const CliCommand& command() const { return m_command; }
    [[nodiscard]] const QStringList& arguments() const { return m_arguments; }
    [[nodiscard]] bool isSet(const char* option) const;
    [[nodiscard]] QString value(const char* option) const;
    // Every value of an option given more than once, in order.
    [[nodiscard]] QStringList values(const char* option) const;
    // The value of an option declared with a range (already checked), or fallback without it.
    [[nodiscard]] int number(const char* option, int fallback) const;

    // Prints "configvirm-cli: COMMAND: reason" and the command's usage line on err; returns
    // kExitUsage.
    int usageError(const QString& reason, QTextStream& err) const;

private:
    [[nodiscard]] QString checkArguments() const;
    [[nodiscard]] QString checkOptions() const;

    const CliCommand& m_command;
    QCommandLineParser m_parser;
    QStringList m_arguments;
    bool m_helpRequested = false;
    QString m_problem;
};

// Parses args by the command's declarations and runs the command: --help prints the command's
// help on out (exit 0), a command line that does not fit prints the reason and the usage line on
// err (exit kExitUsage).
// Flushes the standard output a command wrote to. Returns status when everything reached it, or
// kExitFileError after printing the system's reason (a full disk, a closed pipe): output that
// was lost must not pass for a result.
int FinishOutput(QTextStream& out, QTextStream& err, int status);

int RunCommand(const CliCommand& command, const QStringList& args, QTextStream& out,
               QTextStream& err);
