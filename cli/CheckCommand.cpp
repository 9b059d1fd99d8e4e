// The checks that run before a project is loaded into the controller.

// lib
#include "cli/CommandLine.h"
#include "controller/LoadChecks.h"
#include "model/ProjectStore.h"

namespace {

int RunCheck(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kCheck{
    .name = "check",
    .summary = "run the checks of a load into the controller on every ring; exit 3 when one fails",
    .arguments = {{"IN", "the project file"}},
    .exitStatuses = {{kExitOk, "every check passed"},
                     {kExitFileError, "IN cannot be read or holds no complete ring image"},
                     kUsageExitStatus,
                     {kExitCheckFailed, "a check failed; each failing check printed its line"}},
    .run = &RunCheck};
const CommandRegistration kRegisterCheck(kCheck);

int RunCheck(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    auto store = OpenProjectForCli(line.arguments()[0], err);
    if (!store)
        return kExitFileError;

    // Each failing check prints the text the configurator shows for it, in the order a load
    // runs them.
    const auto failed = FailedLoadChecks(*store);
    for (const std::string& text : failed)
        out << QString::fromStdString(text) << Qt::endl;
    return failed.empty() ? kExitOk : kExitCheckFailed;
}

} // namespace
