// The printed timing sheet of a project as a PDF file.

// lib
#include "cli/CommandLine.h"
#include "model/ProjectFile.h"
#include "model/ProjectStore.h"
#include "model/ProjectTextFile.h"
#include "qt/ByteView.h"
#include "report/ReportContent.h"
#include "report/ReportPdf.h"

// Qt
#include <QDate>

namespace {

int RunReport(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kReport{
    .name = "report",
    .summary = "write the timing sheet of IN (every ring's parameters, programs and plans) as PDF",
    .arguments = {{"IN", "the project file"}},
    .options = {{.name = "out",
                 .valueName = "FILE.pdf",
                 .help = "the PDF file to write",
                 .required = true},
                {.name = "programs",
                 .valueName = "used|all",
                 .help = "the programs drawn: those the plans run this year (used, the default) "
                         "or all 32"},
                {.name = "link",
                 .valueName = "FILE",
                 .help = "the link settings shown on the title page (default: config.str of the "
                         "current directory); without the file the sheet says so and shows the "
                         "default link"}},
    .exitStatuses = {{kExitOk, "the PDF was written; its page count is printed"},
                     {kExitFileError,
                      "IN cannot be read or holds no complete ring image, or FILE.pdf cannot be "
                      "written (a file already there stays as it was)"},
                     kUsageExitStatus},
    .run = &RunReport,
    .paints = true};
const CommandRegistration kRegisterReport(kReport);

// Declared ahead of kReport, which points at it; it builds the report options, opens IN and writes
// the PDF.
int RunReport(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    ReportOptions options;
    // An absent --programs means "used". Any other value than used or all, for example "--programs
    // some", is a usage error before IN is opened.
    const QString programs =
        line.optionSet("programs") ? line.optionText("programs") : QStringLiteral("used");
    if (programs == QStringLiteral("all"))
        options.programs = ReportPrograms::All;
    else if (programs != QStringLiteral("used"))
        return line.usageError(QStringLiteral("--programs %1: expected used or all").arg(programs),
                               err);

    const QString input = line.arguments()[0];
    // OpenProjectForCli prints its own reason on err, so only the status is returned here.
    auto store = OpenProjectForCli(input, err);
    if (!store)
        return kExitFileError;
    QString readError;
    // The raw file content is read a second time for InspectProjectFile. If that read fails, the
    // failure is ignored: storedRings keeps its default and readError is not used.
    if (const auto content = ReadProjectFileContent(input, &readError); content)
        options.storedRings = InspectProjectFile(BytesOf(*content));
    // Without --link, kLinkSettingsFileName is looked up relative to the current directory.
    const QString linkFile = line.optionSet("link") ? line.optionText("link")
                                                    : QString::fromLatin1(kLinkSettingsFileName);
    options.link = ReadReportLink(linkFile);
    // Without a config.str in the current directory the sheet says so; a file named on purpose
    // that is not there is worth a word at once.
    if (line.optionSet("link") && !options.link->settings)
        err << "configvirm-cli: warning: " << linkFile
            << (options.link->found ? ": not a link settings file (31 bytes)"
                                    : ": link settings file not found")
            << "; the sheet shows the default link" << Qt::endl;
    // The date printed on the sheet is the PC's current date, so the same project gives a
    // different sheet on another day.
    options.printedOn = QDate::currentDate();

    const QString output = line.optionText("out");
    QString error;
    // The returned page count doubles as the result: zero means nothing was written and error
    // holds the reason.
    const int pages = WriteReportPdf(BuildReport(*store, options), output, &error);
    if (pages == 0) {
        err << "configvirm-cli: cannot write " << output << ": " << error << Qt::endl;
        return kExitFileError;
    }
    out << output << ": " << pages << " page(s)" << Qt::endl;
    return kExitOk;
}

} // namespace
