// configvirm-cli: the configurator's model, checks and controller link without a window.

// lib
#include "Version.h"
#include "cli/CommandHelp.h"
#include "cli/CommandLine.h"

// Qt
#include <QGuiApplication>

// Std
#include <csignal>
#include <memory>

namespace {

QtMessageHandler g_qtMessages = nullptr;

// Qt tells on stderr that XDG_RUNTIME_DIR is not set while it sets up the platform of a GUI
// application; a tool run from cron or ssh prints only its own output, so that notice is dropped.
void DropRuntimeDirectoryNotice(QtMsgType type, const QMessageLogContext& context,
                                const QString& text)
{
    if (!text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        g_qtMessages(type, context, text);
}

bool CommandPaints(int argc, char** argv)
{
    const CliCommand* command = argc > 1 ? FindCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    return command && command->paints;
}

int Run(QStringList args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) {
        err << ToolHelp();
        return kExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("help")) {
        out << ToolHelp();
        return kExitOk;
    }
    if (name == QLatin1String("--help-all")) {
        out << FullHelp();
        return kExitOk;
    }
    if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
        out << "configvirm-cli " << configvirm::kVersionText << Qt::endl;
        return kExitOk;
    }
    if (const CliCommand* command = FindCommand(name))
        return RunCommand(*command, args, out, err);
    err << "configvirm-cli: unknown command \"" << name << "\"; see configvirm-cli --help"
        << Qt::endl;
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A reader that goes away (| head) must not kill the tool silently: the write then fails with
    // EPIPE, and the checked output reports it like any other failed write.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::unique_ptr<QCoreApplication> app;
    if (CommandPaints(argc, argv)) {
        // Text needs the fonts of a GUI application; a tool never opens a window.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        g_qtMessages = qInstallMessageHandler(DropRuntimeDirectoryNotice);
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(g_qtMessages);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return FinishOutput(out, err, Run(QCoreApplication::arguments().mid(1), out, err));
}
