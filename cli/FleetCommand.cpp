// Many controllers at once: the commands of the fleet named by an inventory file.

// lib
#include "cli/ClockOption.h"
#include "cli/CommandHelp.h"
#include "cli/CommandLine.h"
#include "cli/FleetSummary.h"
#include "cli/JsonOutput.h"
#include "fleet/FleetActions.h"
#include "fleet/Inventory.h"
#include "model/ProjectFile.h"

// Qt
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Std
#include <cstdio>
#include <optional>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Matches the "16 without it" in the help of --jobs.
constexpr int kDefaultJobs = 16;
// An inventory of thousands of rows is a few hundred kilobytes; a larger file is no inventory.
constexpr qint64 kMaxInventoryBytes = 64 * 1024 * 1024;

int RunFleet(const CommandLine& line, QTextStream& out, QTextStream& err);

// The fleet line itself only declares INVENTORY and COMMAND. RunFleet passes the words after
// COMMAND to a second CommandLine, built from the chosen fleet command's declaration, which checks
// its options.
const CliCommand kFleet{
    .name = "fleet",
    .summary =
        "runs COMMAND on every controller of the inventory file INVENTORY, many at once, and "
        "prints one row per controller; configvirm-cli fleet INVENTORY COMMAND --help "
        "explains each command",
    .arguments = {{"INVENTORY", "CSV file in UTF-8 with the header name,link,project,tags"},
                  {"COMMAND",
                   "ping, compare, upload, download, clock or journal, followed by its options",
                   true}},
    .exitStatuses = {{kExitOk, "every controller succeeded"},
                     {kExitFileError, "INVENTORY cannot be read, has bad rows or no controller "
                                      "(nothing is sent), or DIR cannot be made"},
                     kUsageExitStatus,
                     {kExitSomeFailed, "some controllers did not succeed: the table says which"}},
    .run = &RunFleet,
    .optionsFirst = true};
const CommandRegistration kRegisterFleet(kFleet);

// Every fleet command lists the same exit statuses as fleet itself. This copy relies on kFleet
// being defined above in the same file, because initialization within one file runs in order.
const std::vector<CliExitStatus> kFleetStatuses = kFleet.exitStatuses;

// Shared options come first and the command's own follow. compare, for example, gets only, jobs,
// json, local-port and then full.
std::vector<CliOption> WithFleetOptions(std::vector<CliOption> commandOptions)
{
    std::vector<CliOption> options{
        {.name = "only",
         .valueName = "NAME|TAG",
         .help = "only the controllers of this name or tag; repeat it or separate by commas"},
        {.name = "jobs",
         .valueName = "N",
         .help = "controllers at a time, 16 without it",
         .range = ValueRange{1, 256}},
        {.name = "json", .help = "print JSON, one object per controller, instead of the table"},
        {.name = "local-port",
         .valueName = "P",
         .help = "receive UDP answers on local port P, one controller at a time; without it each "
                 "controller gets a free port of its own",
         .range = ValueRange{0, 65535}},
    };
    options.insert(options.end(), commandOptions.begin(), commandOptions.end());
    return options;
}

// Required by download and journal, the two commands that write one file per controller into DIR.
const CliOption kOutOption{.name = "out",
                           .valueName = "DIR",
                           .help = "the folder of the files, made when missing",
                           .required = true};

// The action a fleet command runs on each controller, or nothing after a usage error.
using ActionReader = std::optional<FleetRunner::Action> (*)(const CommandLine& line,
                                                            QTextStream& err);

// A command of the fleet: its declaration gives its help and its parser (it runs through the
// fleet command, which knows the inventory, so it has no run function of its own).
struct FleetCommand {
    CliCommand declaration;
    ActionReader action;
    bool writesFiles = false; // into the folder of --out
};

// A relative DIR is resolved against the current working directory when the action is read.
QString OutFolder(const CommandLine& line)
{
    return QDir(line.optionText("out")).absolutePath();
}

// Without --set the clock is only read. "now" passes a function rather than a time, so the PC's
// time is taken when each command goes out. Any other text goes to ClockOptionTime, which prints
// its own reason when it returns nothing; the parsed time is then captured as a fixed value.
std::optional<FleetRunner::Action> ClockActionOf(const CommandLine& line, QTextStream& err)
{
    if (!line.optionSet("set"))
        return ReadClockAction();
    const QString set = line.optionText("set");
    if (set == QLatin1String("now"))
        return SetClockAction([] { return QDateTime::currentDateTime(); });
    const auto time = ClockOptionTime(line, err);
    if (!time)
        return std::nullopt;
    return SetClockAction([time = *time] { return time; });
}

// Built once, on the first call, and kept for the life of the program, so the pointers
// FindFleetCommand returns stay valid. run is null in every declaration because RunFleetCommand
// runs them through their action field.
const std::vector<FleetCommand>& FleetCommands()
{
    static const std::vector<FleetCommand> commands{
        {{.name = "fleet INVENTORY ping",
          .summary = "asks each controller for its state (\"get state 1\") and its firmware "
                     "version (\"get ver\"; none below 1.1.0)",
          .options = WithFleetOptions({}),
          .exitStatuses = kFleetStatuses,
          .run = nullptr},
         [](const CommandLine&, QTextStream&) { return std::optional(PingAction()); }},
        {{.name = "fleet INVENTORY compare",
          .summary = "compares each controller with its project of record: reads the seals "
                     "(lengths, marker, CRC-32) of its rings first, and where one differs reads "
                     "the project back and compares it field by field, as \"Сравнить с ДК\" "
                     "does; a controller that holds another project, or none, does not "
                     "succeed",
          .options = WithFleetOptions(
              {{.name = "full",
                .help = "always read the project back whole, which also finds a flash damaged "
                        "under intact seals"}}),
          .exitStatuses = kFleetStatuses,
          .run = nullptr},
         [](const CommandLine& line, QTextStream&) {
             // compare reads projects back whole only with --full.
             return std::optional(CompareAction(line.optionSet("full")));
         }},
        {{.name = "fleet INVENTORY upload",
          .summary = "loads each controller's project of record into it as \"Загрузить проект в "
                     "ДК\" does, asking nothing: a project that a check refuses is not loaded",
          .options = WithFleetOptions(
              {{.name = "yes",
                .help = "answer Yes to \"Не поддерживаются кольца. Грузим 1 кольцо?\" and to "
                        "safety warnings (No without it)"},
               {.name = "verify",
                .help = "read the loaded rings back and compare them before a load counts (the "
                        "default; kept for older scripts)"},
               {.name = "no-verify",
                .help = "over a serial link, count a load without reading its rings back; over "
                        "UDP the rings are always read back"}}),
          .exitStatuses = kFleetStatuses,
          .run = nullptr},
         [](const CommandLine& line, QTextStream&) {
             // Verification is on unless --no-verify is given. --verify is accepted but never
             // read, so it changes nothing.
             return std::optional(
                 UploadAction(line.optionSet("yes"), !line.optionSet("no-verify")));
         }},
        {{.name = "fleet INVENTORY download",
          .summary = "reads the project back from each controller as \"Выгрузить проект из ДК\" "
                     "does into DIR/NAME.virm",
          .options = WithFleetOptions({kOutOption}),
          .exitStatuses = kFleetStatuses,
          .run = nullptr},
         [](const CommandLine& line, QTextStream&) {
             // The folder is passed as an absolute path; RunFleetCommand has already made it by
             // the time the action runs.
             return std::optional(DownloadAction(OutFolder(line)));
         },
         true},
        {{.name = "fleet INVENTORY clock",
          .summary = "reads each controller's clock, or sets it",
          .options = WithFleetOptions(
              {{.name = "set",
                .valueName = "now|DD.MM.YYYY-HH:MM:SS",
                .help = "set the clock: now is the PC's local time when the controller's command "
                        "goes out"}}),
          .exitStatuses = kFleetStatuses,
          .run = nullptr},
         &ClockActionOf},
        {{.name = "fleet INVENTORY journal",
          .summary = "reads each controller's journal as \"Считать журнал\" does and writes it "
                     "as \"Экспорт\" writes jor.txt into DIR/NAME.txt",
          .options = WithFleetOptions({kOutOption}),
          .exitStatuses = kFleetStatuses,
          .run = nullptr},
         [](const CommandLine& line, QTextStream&) {
             // Like download, journal receives the folder that RunFleetCommand makes before any
             // controller is contacted.
             return std::optional(JournalAction(OutFolder(line)));
         },
         true},
    };
    return commands;
}

// Matches by the last word of the declared name: "ping" finds "fleet INVENTORY ping". An unknown
// word, or an empty one, gives null.
const FleetCommand* FindFleetCommand(const QString& name)
{
    for (const auto& command : FleetCommands())
        if (QString::fromLatin1(command.declaration.name).endsWith(QLatin1Char(' ') + name))
            return &command;
    return nullptr;
}

// The progress line is drawn only on a terminal, so stderr redirected to a file does not fill with
// carriage-return updates.
bool StderrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

// The inventory's rows, or nothing after printing why the file cannot be used.
std::optional<std::vector<fleet::InventoryEntry>> ReadInventory(const QString& path,
                                                                QTextStream& err)
{
    QFile file(path);
    QString reason;
    // OpenRegularFile supplies the reason when the path cannot be opened as a file.
    if (!OpenRegularFile(file, &reason)) {
        err << "configvirm-cli: " << path << ": " << reason << Qt::endl;
        return std::nullopt;
    }
    // The size is checked before readAll, so a file over 64 MiB is refused without being loaded.
    if (file.size() > kMaxInventoryBytes) {
        err << "configvirm-cli: " << path << ": larger than an inventory can be" << Qt::endl;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // A read that fails partway is reported rather than parsed.
    if (file.error() != QFileDevice::NoError) {
        err << "configvirm-cli: " << path << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    // Every bad row is printed with its line number before the whole file is refused. A single bad
    // row therefore stops the run before anything is sent.
    const auto inventory = fleet::ParseInventory(bytes.toStdString());
    for (const auto& problem : inventory.problems)
        err << "configvirm-cli: " << path << ':' << problem.line << ": "
            << QString::fromStdString(problem.text) << Qt::endl;
    if (!inventory.problems.empty())
        return std::nullopt;
    return inventory.entries;
}

// The names and tags of --only, or nothing after a usage error: a value that names nothing
// ("" or ",") would otherwise select the whole fleet.
std::optional<std::vector<std::string>> OnlyWords(const CommandLine& line, QTextStream& err)
{
    // Each --only value is split at commas, and the pieces are trimmed with empty ones dropped.
    // "--only a,,b --only north" gives a, b, north. A value that adds no word, such as "," or " ",
    // is a usage error.
    std::vector<std::string> words;
    for (const QString& value : line.optionTexts("only")) {
        const std::size_t before = words.size();
        for (const QString& word : value.split(QLatin1Char(',')))
            if (!word.trimmed().isEmpty())
                words.push_back(word.trimmed().toStdString());
        if (words.size() == before) {
            // The status usageError returns is dropped here; RunFleetCommand returns kExitUsage
            // when it gets nothing.
            line.usageError(
                QStringLiteral("--only \"%1\": names no controller and no tag").arg(value), err);
            return std::nullopt;
        }
    }
    return words;
}

// The checks run from cheapest to most costly: the command's options, --only, the inventory, the
// names in --only, then the output folder. Any of them can stop the run before a single controller
// is contacted.
int RunFleetCommand(const FleetCommand& command, const CommandLine& line, const QString& inventory,
                    QTextStream& out, QTextStream& err)
{
    const auto action = command.action(line, err);
    if (!action)
        return kExitUsage;
    const auto only = OnlyWords(line, err);
    if (!only)
        return kExitUsage;
    const auto& words = *only;
    const auto entries = ReadInventory(inventory, err);
    if (!entries)
        return kExitFileError;
    // A run on no controller would pass for a fleet that is all well.
    if (entries->empty()) {
        err << "configvirm-cli: " << inventory << ": в описи нет ни одного ДК" << Qt::endl;
        return kExitFileError;
    }
    // Only the first word that matches no controller is reported, even when several do not match.
    if (const auto unmatched = fleet::UnmatchedWords(*entries, words); !unmatched.empty())
        return line.usageError(QStringLiteral("--only %1: no controller has this name or tag")
                                   .arg(QString::fromStdString(unmatched.front())),
                               err);
    // mkpath also succeeds when the folder already exists.
    if (command.writesFiles && !QDir().mkpath(line.optionText("out"))) {
        err << "configvirm-cli: " << line.optionText("out") << ": the folder cannot be made"
            << Qt::endl;
        return kExitFileError;
    }

    const auto selected = fleet::SelectEntries(*entries, words);
    // --jobs is limited to 1..256 by its declared range. The range 0..65535 of --local-port keeps
    // the cast to quint16 exact, and 0 gives each controller a free port of its own.
    FleetRunner runner({.jobs = line.optionNumber("jobs", kDefaultJobs),
                        .localPort = static_cast<quint16>(line.optionNumber("local-port", 0)),
                        .inventoryFolder = QFileInfo(inventory).absolutePath()});
    int done = 0;
    int failed = 0;
    const bool showProgress = StderrIsTerminal();
    // Called once for each finished controller. It counts done and failed runs and redraws the
    // progress line in place with '\r'. The flush makes each update appear at once rather than
    // when the stream's buffer fills.
    const auto results = runner.Run(selected, *action, [&](const FleetResult& result) {
        ++done;
        failed += result.outcome.status == FleetStatus::Ok ? 0 : 1;
        if (showProgress) {
            err << '\r' << FleetProgressText(done, int(selected.size()), failed);
            err.flush();
        }
    });
    // Ends the progress line, so the table or JSON that follows starts on a line of its own;
    // nothing is printed when no line was drawn.
    if (showProgress && done > 0)
        err << Qt::endl;

    if (line.optionSet("json"))
        PrintJson(out, FleetJson(results));
    else
        out << FleetTable(results);
    // Any controller that is not Ok makes the exit status kExitSomeFailed, even though its row is
    // already printed.
    return FleetSucceeded(results) ? kExitOk : kExitSomeFailed;
}

// Both arguments exist because kFleet declares two. "fleet inv.csv upload --yes --jobs 4" passes
// "--yes --jobs 4" to the upload declaration, so --help after COMMAND prints that command's help
// and exits 0.
int RunFleet(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QString inventory = line.arguments()[0];
    const QString name = line.arguments()[1];
    const FleetCommand* command = FindFleetCommand(name);
    if (!command)
        return line.usageError(
            QStringLiteral("unknown fleet command \"%1\": expected ping, compare, upload, "
                           "download, clock or journal")
                .arg(name),
            err);
    const CommandLine commandLine(command->declaration, line.arguments().mid(2));
    if (commandLine.helpRequested()) {
        out << CommandHelp(command->declaration);
        return kExitOk;
    }
    if (!commandLine.problem().isEmpty())
        return commandLine.usageError(commandLine.problem(), err);
    return RunFleetCommand(*command, commandLine, inventory, out, err);
}

} // namespace
