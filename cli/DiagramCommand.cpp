// The phase diagram of one program as a picture, as the main window draws it.

// lib
#include "cli/CommandLine.h"
#include "cli/ProgramOptions.h"
#include "diagram/DiagramPainter.h"
#include "model/ProjectStore.h"
#include "model/SafeFileWriter.h"

// Qt
#include <QBuffer>
#include <QImageWriter>

// Std
#include <cmath>

namespace {

// Declared ahead so that kDiagram can point its run field at it before the definition below.
int RunDiagram(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kDiagram{
    .name = "diagram",
    .summary = "draw the phase diagram of program P of ring R as the main window shows it",
    .arguments = {{"IN", "the project file"}},
    .options =
        {kRingOption,
         kProgramOption,
         {.name = "out", .valueName = "FILE.png", .help = "the picture to write", .required = true},
         {.name = "scale",
          .valueName = "S",
          .help = "the zoom factor above 0: 1.0 at first, times 1.2 per \"zoom in\""}},
    .exitStatuses = {{kExitOk, "the picture was written; its size is printed"},
                     {kExitFileError,
                      "IN cannot be read or holds no complete ring image, or FILE.png cannot be "
                      "written"},
                     {kExitUsage,
                      "usage error, a ring IN lacks, or a picture wider or higher than 32767 "
                      "pixels"}},
    .run = &RunDiagram,
    .paints = true};
const CommandRegistration kRegisterDiagram(kDiagram);

// A picture this large would not fit in memory; a smaller scale draws the same program.
constexpr int kMaxPictureSide = 32767;

// Ring and program are counted from 1, as the user gives them; RunDiagram subtracts 1 before
// selecting them in the store.
struct DiagramOptions {
    QString input;
    int ring = 0;
    int program = 0;
    QString output;
    float scale = 1.0f;
};

int RunDiagram(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    // arguments()[0] exists because the declaration names exactly one argument, IN, and
    // CommandLine refuses any other count before run is called.
    DiagramOptions options{line.arguments()[0], line.optionNumber("ring", 0),
                           line.optionNumber("program", 0), line.optionText("out")};
    if (line.optionSet("scale")) {
        bool ok = false;
        options.scale = line.optionText("scale").toFloat(&ok);
        // Refuses text that does not parse, infinities, NaN, zero and negatives. For example "0",
        // "inf" and "-1.2" give a usage error, while "2.4" (two zooms in) passes.
        if (!ok || !std::isfinite(options.scale) || options.scale <= 0.0f)
            return line.usageError(QStringLiteral("--scale %1: expected a number above 0")
                                       .arg(line.optionText("scale")),
                                   err);
    }

    auto store = OpenProjectForCli(options.input, err);
    if (!store)
        return kExitFileError;
    // RingOfProject prints its own reason; a ring that the project lacks counts as a usage error,
    // not a file error, as the declared exit statuses say.
    if (!RingOfProject(*store, options.ring, options.input, err))
        return kExitUsage;
    // The store counts from 0: --ring 2 --program 3 selects ring index 1 and program index 2.
    store->SelectRing(options.ring - 1, false);
    store->SelectProgram(options.program - 1);

    DiagramState state;
    state.scale = options.scale;
    const DiagramLayout layout =
        DiagramLayout::Build(store->current().project, store->selectedProgramBytes(), state);
    // The layout is measured before anything is rendered, so an oversized picture is refused
    // before it is drawn. At a scale that makes it 40000 pixels wide, nothing is allocated for it.
    if (layout.width() > kMaxPictureSide || layout.height() > kMaxPictureSide) {
        err << "configvirm-cli: the diagram would be " << layout.width() << " x " << layout.height()
            << " pixels; choose a smaller --scale" << Qt::endl;
        return kExitUsage;
    }
    // Encoded whole in memory first: the PNG writer does not notice a write that fails.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    QString reason;
    // A failure can come from either step, encoding or writing the file, and each fills reason, so
    // the single message below covers both.
    bool written = writer.write(RenderDiagram(layout));
    if (!written)
        reason = writer.errorString();
    else
        written = WriteFileSafely(options.output, png.data(), &reason);
    if (!written) {
        err << "configvirm-cli: cannot write " << options.output << ": " << reason << Qt::endl;
        return kExitFileError;
    }
    // On success the size goes to out, for example "d.png: 812 x 640", matching the kExitOk status
    // text.
    out << options.output << ": " << layout.width() << " x " << layout.height() << Qt::endl;
    return kExitOk;
}

} // namespace
