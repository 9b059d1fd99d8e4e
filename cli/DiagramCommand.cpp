// The phase diagram of one program as a picture, as the main window draws it.

// lib
#include "cli/Command.h"
#include "editor/DiagramPainter.h"
#include "model/ProjectStore.h"
#include "model/SafeFileWriter.h"

// Qt
#include <QBuffer>
#include <QImageWriter>

// Std
#include <cmath>
#include <optional>

namespace {

int RunDiagram(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kDiagram{
    "diagram", "IN --ring R --program P --out FILE.png [--scale S]",
    "draw the phase diagram of program P of ring R as the main window shows it", &RunDiagram, true};
const CommandRegistration kRegisterDiagram(kDiagram);

// A picture this large would not fit in memory; a smaller scale draws the same program.
constexpr int kMaxPictureSide = 32767;

struct DiagramOptions {
    QString input;
    int ring = 0;
    int program = 0;
    QString output;
    float scale = 1.0f;
};

std::optional<DiagramOptions> ParseOptions(QStringList args, QTextStream& err)
{
    DiagramOptions options;
    bool ringGiven = false;
    bool programGiven = false;
    QStringList positional;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (!arg.startsWith(QLatin1String("--"))) {
            positional << arg;
            continue;
        }
        if (args.isEmpty())
            return std::nullopt;
        const QString value = args.takeFirst();
        bool ok = false;
        if (arg == QLatin1String("--ring")) {
            options.ring = value.toInt(&ok);
            ringGiven = ok && options.ring >= 1 && options.ring <= layout::kMaxRings;
        } else if (arg == QLatin1String("--program")) {
            options.program = value.toInt(&ok);
            programGiven = ok && options.program >= 1 && options.program <= layout::kMaxPrograms;
        } else if (arg == QLatin1String("--out")) {
            options.output = value;
        } else if (arg == QLatin1String("--scale")) {
            options.scale = value.toFloat(&ok);
            if (!ok || !std::isfinite(options.scale) || options.scale <= 0.0f) {
                err << "configvirm-cli: the scale must be a number above 0" << Qt::endl;
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (positional.size() != 1 || !ringGiven || !programGiven || options.output.isEmpty())
        return std::nullopt;
    options.input = positional[0];
    return options;
}

int RunDiagram(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = ParseOptions(args, err);
    if (!options)
        return UsageError(kDiagram, err);

    auto store = OpenProjectForCli(options->input, err);
    if (!store)
        return kExitFileError;
    if (options->ring > store->ringCount()) {
        err << "configvirm-cli: " << options->input << " holds " << store->ringCount()
            << " ring(s), not ring " << options->ring << Qt::endl;
        return kExitUsage;
    }
    store->SelectRing(options->ring - 1, false);
    store->SelectProgram(options->program - 1);

    DiagramState state;
    state.scale = options->scale;
    const DiagramLayout layout =
        DiagramLayout::Build(store->current().project, store->selectedProgramBytes(), state);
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
    bool written = writer.write(RenderDiagram(layout));
    if (!written)
        reason = writer.errorString();
    else
        written = WriteFileSafely(options->output, png.data(), &reason);
    if (!written) {
        err << "configvirm-cli: cannot write " << options->output << ": " << reason << Qt::endl;
        return kExitFileError;
    }
    out << options->output << ": " << layout.width() << " x " << layout.height() << Qt::endl;
    return kExitOk;
}

} // namespace
