/*
 * Holds the registry of subcommands and the project-file helpers the commands share. Each
 * command's static CommandRegistration appends to a function-local vector created on first use, so
 * registrations made during other files' static initialization find it ready whatever their order.
 * FindCommand and RegisteredCommands read that same vector. The helpers report a failure as one
 * line on err, prefixed with the tool's name.
 */
#include "cli/Command.h"

// lib
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"

namespace {

std::vector<CliCommand>& Registry()
{
    static std::vector<CliCommand> commands;
    return commands;
}

} // namespace

QString OneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

const std::vector<CliCommand>& RegisteredCommands()
{
    return Registry();
}

CommandRegistration::CommandRegistration(const CliCommand& command)
{
    Registry().push_back(command);
}

const CliCommand* FindCommand(const QString& name)
{
    // A linear search; when two commands share a name the first registered wins.
    for (const auto& command : Registry())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

std::unique_ptr<ProjectStore> OpenProjectForCli(const QString& path, QTextStream& err)
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    QString error;
    if (!OpenProjectFile(*store, path, &error)) {
        err << "configvirm-cli: " << OneLine(error) << Qt::endl;
        return nullptr;
    }
    return store;
}

const RingImage* RingOfProject(const ProjectStore& store, int ring, const QString& path,
                               QTextStream& err)
{
    // ring counts from 1: a two-ring file accepts 2 and refuses 3.
    if (ring > store.ringCount()) {
        err << "configvirm-cli: " << path << " holds " << store.ringCount() << " ring(s), not ring "
            << ring << Qt::endl;
        return nullptr;
    }
    return &store.slot(ring - 1);
}

int SaveProjectForCli(ProjectStore& store, const QString& path, QTextStream& err)
{
    store.StoreCurrentRing();
    QString error;
    if (!SaveProjectFile(store, path, &error)) {
        err << "configvirm-cli: " << OneLine(error) << Qt::endl;
        return kExitFileError;
    }
    return kExitOk;
}
