#pragma once

// lib
#include "model/ValueRange.h"

// Qt
#include <QStringList>
#include <QTextStream>

// Std
#include <memory>
#include <optional>
#include <vector>

class CommandLine;
class ProjectStore;
struct RingImage;

// Exit status of the command-line tool.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFileError = 1,
    kExitUsage = 2,
    kExitCheckFailed = 3, // a check before a load into the controller failed
    kExitNoSuccess = 4, // the controller's answer carried no "SUCCESS:"
    kExitTransferFailed = 5, // a load into or a read-back from the controller failed
    kExitSomeFailed = 6, // some controllers of a fleet did not succeed
};

// A positional argument of a command, named as the usage line shows it.
struct CliArgument {
    const char* name;
    const char* help;
    bool repeated = false; // takes every remaining argument (only the last one)
};

// An option of a command: --name, or --name VALUE when it has a value name.
struct CliOption {
    const char* name; // without the leading dashes
    const char* valueName = nullptr; // nullptr: a switch without a value
    const char* help = "";
    bool required = false;
    std::optional<ValueRange> range =
        std::nullopt; // a whole number inside; the parser refuses others
};

struct CliExitStatus {
    int code;
    const char* meaning;
};

inline constexpr CliExitStatus kUsageExitStatus{
    kExitUsage, "usage error: an unknown option, a missing value, a value out of range"};

// The declaration of one subcommand of configvirm-cli: everything its usage line, its --help,
// the top-level help and generated documentation say about it, and the function that runs it
// once its command line has been parsed by these declarations. Each command's file registers
// it with a static CommandRegistration, so adding a command touches no other file.
struct CliCommand {
    const char* name;
    const char* summary; // one line: what it does
    std::vector<CliArgument> arguments = {};
    std::vector<CliOption> options = {};
    std::vector<CliExitStatus> exitStatuses = {};
    int (*run)(const CommandLine& line, QTextStream& out, QTextStream& err);
    // Draws pictures: runs under a QGuiApplication, offscreen unless told otherwise.
    bool paints = false;
    // Options only before the first argument: everything after it is an argument, even text
    // that starts with a dash (the words of a controller command).
    bool optionsFirst = false;
};

// Every command, in the order of registration.
[[nodiscard]] const std::vector<CliCommand>& RegisteredCommands();
[[nodiscard]] const CliCommand* FindCommand(const QString& name);

struct CommandRegistration {
    explicit CommandRegistration(const CliCommand& command);
};

// A message of several lines as one line of the error output.
[[nodiscard]] QString OneLine(QString text);

// Opens a project file as the configurator's "Открыть проект" does, in a store that starts as a
// new project. Returns nothing after printing one line that names the file and the reason
// (exit status kExitFileError).
std::unique_ptr<ProjectStore> OpenProjectForCli(const QString& path, QTextStream& err);
// Stored ring `ring` (1..4) of an opened project file, or nothing after printing that the file
// holds fewer rings (the caller chooses the exit status).
const RingImage* RingOfProject(const ProjectStore& store, int ring, const QString& path,
                               QTextStream& err);
// Saves as "Сохранить проект" does (the current ring stored first). Returns kExitOk or
// kExitFileError after printing the reason.
int SaveProjectForCli(ProjectStore& store, const QString& path, QTextStream& err);
