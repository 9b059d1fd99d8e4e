// The takts of one program: every transition to the next phase, as the phase diagram shows it.

// lib
#include "cli/Command.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

namespace {

int RunTakts(const QStringList& args, QTextStream& out, QTextStream& err);

const CliCommand kTakts{"takts", "IN --ring R --program P [--json]",
                        "the transitions of program P (1..32) of ring R (1..4), phase by phase",
                        &RunTakts};
const CommandRegistration kRegisterTakts(kTakts);

struct TaktsRequest {
    QString path;
    int ring = 0;
    int program = 0;
    bool json = false;
};

// Reads the arguments; false on a usage error.
bool ParseRequest(QStringList args, TaktsRequest& request)
{
    request.json = args.removeAll(QStringLiteral("--json")) > 0;
    auto takeNumber = [&args](const QString& option, int low, int high, int& value) {
        const auto at = args.indexOf(option);
        if (at < 0 || at + 1 >= args.size())
            return false;
        bool ok = false;
        value = args[at + 1].toInt(&ok);
        args.remove(at, 2);
        return ok && value >= low && value <= high;
    };
    if (!takeNumber(QStringLiteral("--ring"), 1, layout::kMaxRings, request.ring)
        || !takeNumber(QStringLiteral("--program"), 1, layout::kMaxPrograms, request.program)
        || args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return false;
    request.path = args[0];
    return true;
}

const char* StateName(std::uint8_t state)
{
    switch (state) {
    case kStateGreen:
        return "green";
    case kStateFlashingGreen:
        return "flashing green";
    case kStateRed:
        return "red";
    case kStateRedYellow:
        return "red with yellow";
    case kStateYellow:
        return "yellow";
    default:
        return "?";
    }
}

// Steps in slot order up to the first empty slot.
template <typename Visit>
void ForEachStep(const DirectionSteps& steps, Visit visit)
{
    for (const auto& step : steps) {
        if (step.state == kStateNone)
            break;
        visit(step);
    }
}

// Written by hand so that the keys keep the documented order.
void PrintJson(QTextStream& out, const TaktsRequest& request, const RingImage& ring, int directions)
{
    const auto program = ProgramBytes(ring.programs, request.program - 1);
    out << "{\"ring\": " << request.ring << ", \"program\": " << request.program
        << ", \"cycle\": " << CycleLength(ring.project, program) << ", \"phases\": [";
    for (int i = 0; i < PhaseCount(program); ++i) {
        const int next = NextPhase(program, i);
        const auto t = ComputeTransition(ring.project, program, i, next);
        out << (i ? ", " : "") << "{\"phase\": " << i + 1 << ", \"next\": " << next + 1
            << ", \"basic_seconds\": " << t.basicDuration << ", \"transition\": " << t.duration
            << ", \"directions\": [";
        for (int d = 0; d < directions; ++d) {
            out << (d ? ", " : "") << "{\"direction\": " << d + 1
                << ", \"basic_state\": " << int(t.basicState[d]) << ", \"steps\": [";
            bool first = true;
            ForEachStep(t.steps[d], [&](const TaktStep& step) {
                out << (first ? "" : ", ") << '[' << int(step.state) << ", " << int(step.seconds)
                    << ']';
                first = false;
            });
            out << "]}";
        }
        out << "]}";
    }
    out << "]}" << Qt::endl;
}

void PrintTable(QTextStream& out, const TaktsRequest& request, const RingImage& ring,
                int directions)
{
    const auto program = ProgramBytes(ring.programs, request.program - 1);
    out << "ring " << request.ring << ", program " << request.program << ": " << PhaseCount(program)
        << " phases, cycle " << CycleLength(ring.project, program) << " s" << Qt::endl;
    for (int i = 0; i < PhaseCount(program); ++i) {
        const int next = NextPhase(program, i);
        const auto t = ComputeTransition(ring.project, program, i, next);
        out << "phase " << i + 1 << " -> " << next + 1 << ": basic " << t.basicDuration
            << " s, transition " << t.duration << " s" << Qt::endl;
        for (int d = 0; d < directions; ++d) {
            out << "  direction " << qSetFieldWidth(2) << d + 1 << qSetFieldWidth(0) << ": "
                << StateName(t.basicState[d]) << " | ";
            bool first = true;
            ForEachStep(t.steps[d], [&](const TaktStep& step) {
                out << (first ? "" : ", ") << StateName(step.state) << ' ' << int(step.seconds);
                first = false;
            });
            out << Qt::endl;
        }
    }
}

int RunTakts(const QStringList& args, QTextStream& out, QTextStream& err)
{
    TaktsRequest request;
    if (!ParseRequest(args, request))
        return UsageError(kTakts, err);
    auto store = OpenProjectForCli(request.path, err);
    if (!store)
        return kExitFileError;
    const auto* ring = RingOfProject(*store, request.ring, request.path, err);
    if (!ring)
        return kExitFileError;
    const int directions =
        layout::UsableDirectionCount(ring->project[layout::project::kDirectionCount]);
    if (request.json)
        PrintJson(out, request, *ring, directions);
    else
        PrintTable(out, request, *ring, directions);
    return kExitOk;
}

} // namespace
