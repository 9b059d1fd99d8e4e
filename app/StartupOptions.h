#pragma once

// Qt
#include <QString>
#include <QStringList>

// What the configurator's command line asks for.
struct StartupOptions {
    enum class Action { Run, PrintHelp, PrintVersion, Fail };
    Action action = Action::Run;
    QString projectFile; // a project to open at start, as "Открыть проект" would
    QString text; // the help, version or error text to print
};

// True when the command line only asks for help or the version: those are answered by a plain
// core application, so that they work without a display.
[[nodiscard]] bool AsksForInformationOnly(int argc, char** argv);

// Reads the arguments left after the application object has taken Qt's own options (-platform,
// -style, ...). Needs an application object.
[[nodiscard]] StartupOptions ReadStartupOptions(const QStringList& arguments);
