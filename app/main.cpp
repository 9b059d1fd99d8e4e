// The desktop configurator: creates the process-wide objects and the windows, then runs.

// lib
#include "app/ConfigApplication.h"
#include "app/Startup.h"
#include "app/StartupOptions.h"
#include "common/Dialogs.h"
#include "controller/CommandTransport.h"
#include "editor/Unit1.h"
#include "model/ProjectDocument.h"

// Qt
#include <QCoreApplication>

// Std
#include <cstdio>
#include <memory>

namespace {

// A failure goes to stderr with exit status 2. Help and version go to stdout with status 0.
int PrintAndExit(const StartupOptions& options)
{
    const bool failed = options.action == StartupOptions::Action::Fail;
    std::fputs(options.text.toLocal8Bit().constData(), failed ? stderr : stdout);
    return failed ? 2 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (AsksForInformationOnly(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("configvirm"));
        return PrintAndExit(ReadStartupOptions(QCoreApplication::arguments()));
    }

    // The application is built before parsing so that Qt's own options are already removed from
    // the arguments.
    ConfigApplication app(argc, argv);
    // Parsed again because an error, such as an unknown option, must still be printed and end the
    // run.
    const StartupOptions options = ReadStartupOptions(QCoreApplication::arguments());
    if (options.action != StartupOptions::Action::Run)
        return PrintAndExit(options);

    QtDialogs dialogs;
    // Connected before any window exists, so an exception in any later event can reach the user.
    app.setDialogs(&dialogs);

    // The store, document, transport and context are declared before windows, so they are
    // destroyed after it.
    auto store = std::make_unique<ProjectStore>();
    ProjectDocument document(*store);
    CommandTransport transport;
    AppContext context{document, dialogs, transport};
    const auto windows = StartConfigurator(context);
    windows->main()->show();
    // A file given on the command line is opened only after the main window has been shown.
    if (!options.projectFile.isEmpty())
        windows->main()->OpenProjectPath(options.projectFile);
    // The windows live until the event loop returns.
    return app.exec();
}
