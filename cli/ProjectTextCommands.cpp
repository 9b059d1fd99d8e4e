// The commands of the readable project text: export, import and the comparison of two files.

// lib
#include "cli/CommandLine.h"
#include "cli/JsonOutput.h"
#include "model/ProjectDiff.h"
#include "model/ProjectTextFile.h"
#include "qt/ByteView.h"

namespace {

// The three runners are declared ahead so that the command tables below can point at them. Each
// one takes the parsed command line, standard output and standard error, and returns the process
// exit status.
int RunExport(const CommandLine& line, QTextStream& out, QTextStream& err);
int RunImport(const CommandLine& line, QTextStream& out, QTextStream& err);
int RunDiff(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kExport{
    .name = "export",
    .summary = "write the project IN as JSON text: the fields that differ from the file new "
               "writes, each by name",
    .arguments = {{"IN", "the project file"}},
    .options = {{.name = "out", .valueName = "FILE", .help = "write to FILE, not standard output"},
                {.name = "full", .help = "write every field, not only those that differ"}},
    .exitStatuses = {{kExitOk, "the text was written"},
                     {kExitFileError,
                      "IN cannot be read or holds no complete ring image, or FILE cannot be "
                      "written"},
                     kUsageExitStatus},
    .run = &RunExport};
const CliCommand kImport{
    .name = "import",
    .summary = "build a project file from JSON text over a base project; fields left out keep "
               "the base's value, stored CRCs left out are computed",
    .arguments = {{"JSON", "the text, as export writes it (with or without --full)"}},
    .options =
        {{.name = "out", .valueName = "OUT", .help = "the project file to write", .required = true},
         {.name = "base",
          .valueName = "FILE",
          .help = "the project the text is written over (default: the file new writes)"}},
    .exitStatuses = {{kExitOk,
                      "OUT was written; a stored CRC the text gives that does not match its block "
                      "is kept and named on standard error (leave the CRC out to have it "
                      "computed)"},
                     {kExitFileError,
                      "a file cannot be read or written, or the text has a bad field (named by "
                      "its JSON pointer); nothing is written then"},
                     kUsageExitStatus},
    .run = &RunImport};
const CliCommand kDiff{
    .name = "diff",
    .summary = "list the fields in which two projects differ: place, field, both values",
    .arguments = {{"A", "the first project file, or a text export writes"},
                  {"B", "the second project file, or a text export writes"}},
    .options = {{.name = "json",
                 .help = "print {\"differences\": [{\"path\", \"a\", \"b\"}, ...]} with JSON "
                         "pointers into the export"}},
    .exitStatuses = {{kExitOk, "the files hold the same rings"},
                     {kExitFileError,
                      "a file cannot be read or holds no complete ring image, or a text has a "
                      "bad field"},
                     kUsageExitStatus,
                     {kExitCheckFailed, "the files differ"}},
    .run = &RunDiff};
// These objects are constructed during static initialisation, one for each command table. Nothing
// else in this file refers to them.
const CommandRegistration kRegisterExport(kExport);
const CommandRegistration kRegisterImport(kImport);
const CommandRegistration kRegisterDiff(kDiff);

// Every failure path returns this result directly. The message is passed through OneLine after the
// program prefix, and the status is always kExitFileError.
int FileError(const QString& message, QTextStream& err)
{
    err << "configvirm-cli: " << OneLine(message) << Qt::endl;
    return kExitFileError;
}

int RunExport(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    QString error;
    // When the rings cannot be read, error holds the reason and the command stops before any text
    // is built.
    const auto rings = ReadWholeRings(line.arguments()[0], &error);
    if (!rings)
        return FileError(error, err);
    // The sparse form is the default. --full switches to the form that writes every field.
    const QByteArray text = ProjectTextOf(
        BytesOf(*rings), line.isSet("full") ? projecttext::Form::Full : projecttext::Form::Sparse);
    // Without --out, the UTF-8 text is decoded to the output stream and flushed, and kExitOk is
    // returned without checking the stream.
    if (!line.isSet("out")) {
        out << QString::fromUtf8(text);
        out.flush();
        return kExitOk;
    }
    return WriteFileOrExplain(line.value("out"), text, &error) ? kExitOk : FileError(error, err);
}

int RunImport(const CommandLine& line, QTextStream&, QTextStream& err)
{
    QString error;
    QStringList staleCrcs;
    // The whole project is built in memory before anything is written. staleCrcs collects the
    // stored CRCs the text gives that do not match their blocks.
    const auto file =
        ImportProjectTextFile(line.arguments()[0], line.value("base"), &error, &staleCrcs);
    if (!file)
        return FileError(error, err);
    // OUT is written only after the import has fully succeeded, so a bad field in the text leaves
    // OUT untouched.
    if (!WriteFileOrExplain(line.value("out"), *file, &error))
        return FileError(error, err);
    // The warnings come after the file is written and do not change the exit status. A mismatching
    // CRC stays in the file as given.
    for (const QString& stale : staleCrcs)
        err << "configvirm-cli: warning: a stored CRC-32 does not match its block and was kept "
               "as given (leave it out of the text to have it computed): "
            << stale << Qt::endl;
    return kExitOk;
}

int RunDiff(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    QString error;
    // Either side may be a project file or an export text. B is read only when A succeeded, so
    // error always holds the first failure.
    const auto a = ReadRingsOrText(line.arguments()[0], &error);
    if (!a)
        return FileError(error, err);
    const auto b = ReadRingsOrText(line.arguments()[1], &error);
    if (!b)
        return FileError(error, err);
    // The two sides are compared as bytes, with the codec from Cp1251TextCodec used for the text
    // fields.
    const auto differences = CompareProjects(BytesOf(*a), BytesOf(*b), Cp1251TextCodec());
    if (line.isSet("json")) {
        PrintJson(out, DifferencesDocument(differences));
    } else {
        for (const auto& difference : differences)
            out << QString::fromStdString(DifferenceLine(difference)) << '\n';
        out.flush();
    }
    // The status depends only on whether any difference was found, in both output forms. Two
    // identical projects print nothing (or an empty list with --json) and exit with kExitOk.
    return differences.empty() ? kExitOk : kExitCheckFailed;
}

} // namespace
