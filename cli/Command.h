#pragma once

// Qt
#include <QStringList>
#include <QTextStream>

// Std
#include <memory>
#include <vector>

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
};

// One subcommand of configvirm-cli. Each command's file registers it with a static
// CommandRegistration, so adding a command touches no other file.
struct CliCommand {
    const char* name;
    const char* usage; // one line: arguments after the command name
    const char* summary; // one line: what it does
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
    bool paints =
        false; // draws pictures: runs under a QGuiApplication, offscreen unless told otherwise
};

[[nodiscard]] const std::vector<CliCommand>& RegisteredCommands();

struct CommandRegistration {
    explicit CommandRegistration(const CliCommand& command);
};

// Prints "configvirm-cli: usage: configvirm-cli NAME USAGE" and returns kExitUsage.
int UsageError(const CliCommand& command, QTextStream& err);

// Opens a project file as the configurator's "Открыть проект" does, in a store that starts as a
// new project. Returns nothing after printing one line that names the file and the reason
// (exit status kExitFileError).
std::unique_ptr<ProjectStore> OpenProjectForCli(const QString& path, QTextStream& err);
// Stored ring `ring` (1..4) of an opened project file, or nothing after printing that the file
// holds fewer rings (exit status kExitFileError).
const RingImage* RingOfProject(const ProjectStore& store, int ring, const QString& path,
                               QTextStream& err);
// Saves as "Сохранить проект" does (the current ring stored first). Returns kExitOk or
// kExitFileError after printing the reason.
int SaveProjectForCli(ProjectStore& store, const QString& path, QTextStream& err);
