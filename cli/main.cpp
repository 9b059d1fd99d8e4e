// configvirm-cli: the configurator's model, checks and controller link without a window.

// lib
#include "Version.h"
#include "cli/Command.h"

// Qt
#include <QCoreApplication>

// Std
#include <cstdio>

namespace {

void PrintHelp(QTextStream& out)
{
    out << "configvirm-cli " << configvirm::kVersionText << " - traffic-light controller projects without a window\n\n"
        << "usage: configvirm-cli COMMAND ARGUMENTS...\n\n";
    for (const auto& command : RegisteredCommands())
        out << "  " << command.name << ' ' << command.usage << "\n      " << QString::fromUtf8(command.summary)
            << '\n';
    out << "\nexit status: 0 success; 1 a file could not be read or written, or holds no complete ring image;\n"
        << "2 usage error; other values as each command documents.\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintHelp(err);
        return kExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintHelp(out);
        return kExitOk;
    }
    for (const auto& command : RegisteredCommands())
        if (name == QLatin1String(command.name))
            return command.run(args, out, err);
    err << "configvirm-cli: unknown command \"" << name << "\"; see configvirm-cli --help" << Qt::endl;
    return kExitUsage;
}
