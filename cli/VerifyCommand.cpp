// The safety verification of a project: every program the day plans run, second by second.

// lib
#include "cli/CommandLine.h"
#include "cli/JsonOutput.h"
#include "model/ProjectStore.h"
#include "safety/Verifier.h"

namespace {

// Declared first so that kVerify can take its address.
int RunVerify(const CommandLine& line, QTextStream& out, QTextStream& err);

// The range on --ring keeps its value in 1..kMaxRings; RunVerify turns it into a 0-based index.
const CliCommand kVerify{
    .name = "verify",
    .summary = "checks what the lamps of every running program show second by second: one line "
               "per finding; exit 3 when an error is found",
    .arguments = {{"IN", "the project file"}},
    .options = {{.name = "ring",
                 .valueName = "R",
                 .help = "only ring R (shared outputs: those of ring R)",
                 .range = ValueRange{1, layout::kMaxRings}},
                {.name = "programs",
                 .valueName = "used|all",
                 .help = "the programs the day plans run (used, the default: the others only "
                         "as one warning when they hold an error) or all 32"},
                {.name = "json", .help = "print one JSON object per line instead of the text"}},
    .exitStatuses = {{kExitOk, "nothing found, or warnings only (printed)"},
                     {kExitFileError, "IN cannot be read or holds no complete ring image"},
                     kUsageExitStatus,
                     {kExitCheckFailed, "an error was found"}},
    .run = &RunVerify};
const CommandRegistration kRegisterVerify(kVerify);

// A 0-based number as JSON: 1-based, or null where the finding has no such place.
Json Place(int zeroBased)
{
    // Findings count from 0 and mark a missing place with a negative number: phase 2 prints 3, and
    // -1 prints null.
    return zeroBased >= 0 ? Json(zeroBased + 1) : Json(nullptr);
}

// A time is printed as it stands, not shifted like a place; a negative value means none and prints
// null.
Json Seconds(int seconds)
{
    return seconds >= 0 ? Json(seconds) : Json(nullptr);
}

Json FindingJson(const Finding& f)
{
    Json directions = Json::array();
    // Only the directions that are set appear, each 1-based, so the array holds zero, one or two
    // numbers.
    for (const int d : {f.firstDirection, f.secondDirection})
        if (d >= 0)
            directions.push_back(d + 1);
    // Every line carries every key, with null where the finding has no value; the span in seconds
    // is printed only when a start second is set, and colour only with a group above 0.
    return {{"severity", f.severity() == Severity::Error ? "error" : "warning"},
            {"check", FindingKindName(f.kind)},
            {"ring", Place(f.ring)},
            {"program", Place(f.program)},
            {"phase", Place(f.phase)},
            {"second", Seconds(f.second)},
            {"seconds", f.second >= 0 ? Json(f.seconds) : Json(nullptr)},
            {"directions", directions},
            {"template", Place(f.templateIndex)},
            {"day_plan", Place(f.dayPlan)},
            {"slot", Place(f.slot)},
            {"required", Seconds(f.required)},
            {"actual", Seconds(f.actual)},
            {"group", f.group > 0 ? Json(f.group) : Json(nullptr)},
            {"colour", f.group > 0 ? Json(f.colour) : Json(nullptr)},
            {"text", FindingText(f)}};
}

int RunVerify(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    VerifyOptions options;
    // Options are checked before the file is opened, so a bad --programs is a usage error even
    // when IN cannot be read.
    if (line.optionSet("ring"))
        options.ring = line.optionNumber("ring", 1) - 1;
    if (line.optionSet("programs")) {
        const QString programs = line.optionText("programs");
        if (programs != QStringLiteral("used") && programs != QStringLiteral("all"))
            return line.usageError(
                QStringLiteral("--programs %1: expected used or all").arg(programs), err);
        options.allPrograms = programs == QStringLiteral("all");
    }
    const QString path = line.arguments()[0];
    auto store = OpenProjectForCli(path, err);
    if (!store)
        return kExitFileError;
    // When RingOfProject refuses the chosen ring, the run ends with kExitFileError before any
    // check runs.
    if (options.ring && !RingOfProject(*store, *options.ring + 1, path, err))
        return kExitFileError;

    const auto findings = VerifyProject(*store, options);
    // Warnings are printed like errors, but only an error changes the exit status.
    for (const Finding& finding : findings) {
        if (line.optionSet("json"))
            PrintJson(out, FindingJson(finding));
        else
            out << QString::fromStdString(FindingText(finding)) << Qt::endl;
    }
    return HasErrors(findings) ? kExitCheckFailed : kExitOk;
}

} // namespace
