// The commands that create, re-save and describe project files.

// lib
#include "cli/CommandLine.h"
#include "cli/JsonOutput.h"
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "qt/ByteView.h"

// Std
#include <memory>

namespace {

// The unnamed out parameters of new and resave show that these commands print nothing on success;
// only errors reach err.
int RunNew(const CommandLine& line, QTextStream&, QTextStream& err);
int RunResave(const CommandLine& line, QTextStream&, QTextStream& err);
int RunInfo(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kNew{.name = "new",
                      .summary =
                          "write the file of a new project, as \"Новый\" then \"Сохранить проект\"",
                      .arguments = {{"OUT", "the project file to write"}},
                      .exitStatuses = {{kExitOk, "OUT was written"},
                                       {kExitFileError, "OUT cannot be written"},
                                       kUsageExitStatus},
                      .run = &RunNew};
const CliCommand kResave{
    .name = "resave",
    .summary = "open IN as \"Открыть проект\" does and save it to OUT",
    .arguments = {{"IN", "the project file to read"}, {"OUT", "the project file to write"}},
    .exitStatuses =
        {{kExitOk, "OUT was written"},
         {kExitFileError,
          "IN cannot be read or holds no complete ring image, or OUT cannot be written"},
         kUsageExitStatus},
    .run = &RunResave};
const CliCommand kInfo{
    .name = "info",
    .summary = "describe the rings of IN as they are stored",
    .arguments = {{"IN", "the project file"}},
    .options = {{.name = "json", .help = "print one JSON object instead of the text"}},
    .exitStatuses = {{kExitOk, "the description was printed"},
                     {kExitFileError, "IN cannot be read or holds no complete ring image"},
                     kUsageExitStatus},
    .run = &RunInfo};
const CommandRegistration kRegisterNew(kNew);
const CommandRegistration kRegisterResave(kResave);
const CommandRegistration kRegisterInfo(kInfo);

int RunNew(const CommandLine& line, QTextStream&, QTextStream& err)
{
    // A fresh store filled as a new project. SaveProjectForCli's result is already the exit
    // status, so it is returned as is.
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    return SaveProjectForCli(*store, line.arguments()[0], err);
}

int RunResave(const CommandLine& line, QTextStream&, QTextStream& err)
{
    // A null store means OpenProjectForCli has already printed the reason. Both arguments exist
    // because kResave declares two, and CommandLine checks their count.
    auto store = OpenProjectForCli(line.arguments()[0], err);
    if (!store)
        return kExitFileError;
    return SaveProjectForCli(*store, line.arguments()[1], err);
}

// The keys appear in this order in the output because Json keeps insertion order. phase_counts
// becomes an array with one count per entry of the report.
Json RingToJson(const StoredRingReport& ring)
{
    return {{"directions", ring.directions},
            {"extension_blocks", ring.extensionBlocks},
            {"marker_ok", ring.markerOk},
            {"project_crc_ok", ring.projectCrcOk},
            {"programs_crc_ok", ring.programsCrcOk},
            {"phase_counts", ring.phaseCounts}};
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Works on the file's raw bytes through InspectProjectFile instead of opening a store. The seal
// checks (marker, CRCs) are therefore reported as stored, including those that fail.
int RunInfo(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const QString& path = line.arguments()[0];
    QString error;
    const auto content = ReadProjectFileContent(path, &error);
    if (!content) {
        // A reader's reason can span several lines; newlines become spaces so the message stays on
        // one line of err.
        err << "configvirm-cli: " << error.replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        return kExitFileError;
    }
    const auto rings = InspectProjectFile(BytesOf(*content));
    // No complete ring image is a file error here, as it is for resave and diagram.
    if (rings.empty()) {
        err << "configvirm-cli: " << path << ": the file holds no complete ring image" << Qt::endl;
        return kExitFileError;
    }

    // With --json the whole description is one line: {"rings":[{...},{...}]}.
    if (line.optionSet("json")) {
        Json list = Json::array();
        for (const auto& ring : rings)
            list.push_back(RingToJson(ring));
        PrintJson(out, {{"rings", list}});
        return kExitOk;
    }
    out << "rings: " << rings.size() << Qt::endl;
    // Rings are numbered from 1 for people, so index 0 prints as "ring 1".
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const auto& ring = rings[i];
        out << "ring " << i + 1 << ": directions " << ring.directions << ", extension blocks "
            << ring.extensionBlocks << ", marker " << YesNo(ring.markerOk) << ", project CRC "
            << (ring.projectCrcOk ? "ok" : "wrong") << ", programs CRC "
            << (ring.programsCrcOk ? "ok" : "wrong") << Qt::endl;
        out << "  phase counts:";
        // Each count follows a space on an indented line, for example "  phase counts: 4 3 0".
        for (const int count : ring.phaseCounts)
            out << ' ' << count;
        out << Qt::endl;
    }
    return kExitOk;
}

} // namespace
