// The checks that run before a project is loaded into the controller.

// lib
#include "cli/Command.h"
#include "link/LoadChecks.h"
#include "model/ProjectStore.h"

namespace {

int RunCheck(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kCheck{"check", "IN",
                        "run the checks of a load into the controller; exit 3 when one fails",
                        &RunCheck};
const CommandRegistration kRegisterCheck(kCheck);

int RunCheck(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1)
        return UsageError(kCheck, err);
    auto store = OpenProjectForCli(args[0], err);
    if (!store)
        return kExitFileError;

    // Each failing check prints the text the configurator shows for it, in the order a load
    // runs them.
    const auto failed = FailedLoadChecks(*store);
    for (const char* text : failed)
        out << QString::fromUtf8(text) << Qt::endl;
    return failed.empty() ? kExitOk : kExitCheckFailed;
}

} // namespace
