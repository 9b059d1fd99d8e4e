// configvirm-cli: the configurator's model, checks and controller link without a window.

// lib
#include "Version.h"
#include "cli/Command.h"

// Qt
#include <QGuiApplication>

// Std
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void PrintHelp(QTextStream& out)
{
    out << "configvirm-cli " << configvirm::kVersionText
        << " - traffic-light controller projects without a window\n\n"
        << "usage: configvirm-cli COMMAND ARGUMENTS...\n\n";
    for (const auto& command : RegisteredCommands())
        out << "  " << command.name << ' ' << command.usage << "\n      "
            << QString::fromUtf8(command.summary) << '\n';
    out << "\nexit status: 0 success; 1 a file could not be read or written, or holds no complete "
           "ring image;\n"
        << "2 usage error; other values as each command documents.\n";
    out.flush();
}

bool CommandPaints(int argc, char** argv)
{
    for (const auto& command : RegisteredCommands())
        if (argc > 1 && std::strcmp(argv[1], command.name) == 0)
            return command.paints;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (CommandPaints(argc, argv)) {
        // Text needs the fonts of a GUI application; a tool never opens a window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintHelp(err);
        return kExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("help")) {
        PrintHelp(out);
        return kExitOk;
    }
    for (const auto& command : RegisteredCommands())
        if (name == QLatin1String(command.name))
            return command.run(args, out, err);
    err << "configvirm-cli: unknown command \"" << name << "\"; see configvirm-cli --help"
        << Qt::endl;
    return kExitUsage;
}
