/*
 * Reads the command line in two steps. A plain scan, done before any application object exists,
 * decides whether only help or the version is wanted. A Qt parse then yields the action to take,
 * an optional project file and any text to print.
 */
#include "app/StartupOptions.h"

// lib
#include "Version.h"

// Qt
#include <QCommandLineParser>

// Std
#include <cstring>

// Compares each argument exactly, so "-hv" or "--help=x" does not match. A match anywhere, even
// after a file name, returns true.
bool AsksForInformationOnly(int argc, char** argv)
{
    // Starts at 1 to skip the program name in argv[0].
    for (int i = 1; i < argc; ++i)
        for (const char* flag : {"-h", "--help", "-v", "--version"})
            if (std::strcmp(argv[i], flag) == 0)
                return true;
    return false;
}

StartupOptions ReadStartupOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The desktop configurator of the road traffic-light controller (ДК): the "
                       "project of one intersection, its loading into the controller and the "
                       "controller's service."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which a user never needs here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A project file (.virm) to open at start."),
                                 QStringLiteral("[file]"));

    StartupOptions options;
    // The checks run in priority order: a parse error wins over help, help wins over the version,
    // and only then are positional arguments counted. For example, "a.virm --version" prints the
    // version, and "a.virm b.virm" fails.
    if (!parser.parse(arguments)) {
        options.action = StartupOptions::Action::Fail;
        options.text = QStringLiteral("configvirm: %1\n").arg(parser.errorText());
    } else if (parser.isSet(help)) {
        options.action = StartupOptions::Action::PrintHelp;
        options.text = parser.helpText();
    } else if (parser.isSet(version)) {
        options.action = StartupOptions::Action::PrintVersion;
        options.text =
            QStringLiteral("configvirm %1\n").arg(QLatin1String(configvirm::kVersionText));
    } else if (parser.positionalArguments().size() > 1) {
        options.action = StartupOptions::Action::Fail;
        options.text = QStringLiteral("configvirm: one project file at most\n");
    } else if (!parser.positionalArguments().isEmpty()) {
        // With no positional argument, the action stays Run and projectFile stays empty.
        options.projectFile = parser.positionalArguments().constFirst();
    }
    return options;
}
