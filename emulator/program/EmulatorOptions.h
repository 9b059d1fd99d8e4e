#pragma once

// lib
#include "machine/ControllerModel.h"
#include "machine/FaultInjector.h"
#include "machine/ProgramTimeline.h"
#include "model/ValueRange.h"

// Qt
#include <QCommandLineParser>
#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <QStringList>

// Std
#include <optional>

// Everything dk-emulator is told at its start, checked.
struct EmulatorSettings {
    ControllerModel::Settings controller;
    FaultInjector::Settings faults;
    QHostAddress bind;
    quint16 udpPort = 0;
    quint16 replyPort = 0; // 0: the answer goes to the sender's port
    std::optional<QString> pty; // the symbolic link to the pseudo-terminal; none: no serial link
    std::optional<QString>
        flash; // the file that keeps the flash; none: the flash ends with the run
    std::optional<QString> log; // the file of every command received; none: no log
    int baud = 0; // 0: the serial link is not paced
    QDateTime clock; // the controller clock at start
    double clockSpeed = 1;
    PhaseFault phaseFault; // none unless asked for
};

// The command line of dk-emulator: its table of options (the help lists each one's default, as
// the guide and scripts rely on the ports), and the parsing and range checks of their values,
// apart from the program so that they are testable without starting the controller.
class EmulatorOptions {
public:
    enum class Outcome { Run, Help, Version, Refused };

    EmulatorOptions();

    // Reads a command line (the program's name first). The first wrong option refuses the whole
    // line with one message.
    [[nodiscard]] Outcome Parse(const QStringList& arguments);
    [[nodiscard]] const EmulatorSettings& settings() const { return m_settings; }
    // Why the command line was refused, in one line.
    [[nodiscard]] const QString& error() const { return m_error; }

    // Print to the standard output and end the program with status 0.
    [[noreturn]] void ShowHelp();
    [[noreturn]] void ShowVersion();

private:
    void Refuse(const QString& text);
    [[nodiscard]] std::optional<QString> Given(const char* name) const;
    [[nodiscard]] int WholeNumber(const char* name, const ValueRange& range);
    [[nodiscard]] double RealNumber(const char* name, double high);
    void Check();

    QCommandLineParser m_parser;
    EmulatorSettings m_settings;
    QString m_error;
};
