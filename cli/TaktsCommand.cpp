// The takts of one program: every transition to the next phase, as the phase diagram shows it.

// lib
#include "cli/CommandLine.h"
#include "cli/JsonOutput.h"
#include "cli/ProgramOptions.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

namespace {

int RunTakts(const CommandLine& line, QTextStream& out, QTextStream& err);

const CliCommand kTakts{
    .name = "takts",
    .summary = "the transitions of program P (1..32) of ring R (1..4), phase by phase",
    .arguments = {{"IN", "the project file"}},
    .options = {kRingOption,
                kProgramOption,
                {.name = "json", .help = "print one JSON object instead of the table"}},
    .exitStatuses = {{kExitOk, "the transitions were printed"},
                     {kExitFileError,
                      "IN cannot be read, holds no complete ring image or no ring R"},
                     kUsageExitStatus},
    .run = &RunTakts};
const CommandRegistration kRegisterTakts(kTakts);

// The request as typed: ring and program stay 1-based.
struct TaktsRequest {
    QString path;
    int ring = 0;
    int program = 0;
};

// Maps a state byte to its printed name. Any byte not listed prints as "?", so an unexpected value
// still shows in the table.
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
    // Steps after the first kStateNone are never visited, even when they are set. For green, red,
    // none, yellow, only green and red are visited.
    for (const auto& step : steps) {
        if (step.state == kStateNone)
            break;
        visit(step);
    }
}

void PrintJsonReport(QTextStream& out, const TaktsRequest& request, const RingImage& ring,
                     int directions)
{
    // program - 1 turns the typed number into the 0-based index of the program in the ring's
    // program bytes.
    const auto program = ProgramBytes(ring.programs, request.program - 1);
    Json phases = Json::array();
    // The callback gets the 0-based phase i and its successor next, both printed 1-based.
    ForEachTransition(ring.project, program, [&](int i, int next, const Transition& t) {
        Json directionList = Json::array();
        // Only the usable directions are listed, from 1 to directions.
        for (int d = 0; d < directions; ++d) {
            Json steps = Json::array();
            ForEachStep(t.steps[d], [&](const TaktStep& step) {
                // Each step is a [state, seconds] pair of raw numbers, with the state byte rather
                // than its name.
                steps.push_back(Json::array({int(step.state), int(step.seconds)}));
            });
            directionList.push_back(
                {{"direction", d + 1}, {"basic_state", int(t.basicState[d])}, {"steps", steps}});
        }
        phases.push_back({{"phase", i + 1},
                          {"next", next + 1},
                          {"basic_seconds", t.basicDuration},
                          {"transition", t.duration},
                          {"directions", directionList}});
    });
    PrintJson(out, {{"ring", request.ring},
                    {"program", request.program},
                    {"cycle", CycleLength(ring.project, program)},
                    {"phases", phases}});
}

void PrintTable(QTextStream& out, const TaktsRequest& request, const RingImage& ring,
                int directions)
{
    const auto program = ProgramBytes(ring.programs, request.program - 1);
    // The header gives the phase count and the cycle length in seconds before the transitions.
    out << "ring " << request.ring << ", program " << request.program << ": " << PhaseCount(program)
        << " phases, cycle " << CycleLength(ring.project, program) << " s" << Qt::endl;
    ForEachTransition(ring.project, program, [&](int i, int next, const Transition& t) {
        out << "phase " << i + 1 << " -> " << next + 1 << ": basic " << t.basicDuration
            << " s, transition " << t.duration << " s" << Qt::endl;
        for (int d = 0; d < directions; ++d) {
            out << "  direction " << qSetFieldWidth(2) << d + 1 << qSetFieldWidth(0) << ": "
                << StateName(t.basicState[d]) << " | ";
            // first keeps the comma off the front of the first step. A direction with no steps
            // ends right after the "|".
            bool first = true;
            ForEachStep(t.steps[d], [&](const TaktStep& step) {
                out << (first ? "" : ", ") << StateName(step.state) << ' ' << int(step.seconds);
                first = false;
            });
            out << Qt::endl;
        }
    });
}

int RunTakts(const CommandLine& line, QTextStream& out, QTextStream& err)
{
    const TaktsRequest request{line.arguments()[0], line.optionNumber("ring", 0),
                               line.optionNumber("program", 0)};
    auto store = OpenProjectForCli(request.path, err);
    if (!store)
        return kExitFileError;
    const auto* ring = RingOfProject(*store, request.ring, request.path, err);
    if (!ring)
        return kExitFileError;
    // The direction count stored in the project goes through UsableDirectionCount, and both
    // printers use the result.
    const int directions =
        layout::UsableDirectionCount(ring->project[layout::project::kDirectionCount]);
    if (line.optionSet("json"))
        PrintJsonReport(out, request, *ring, directions);
    else
        PrintTable(out, request, *ring, directions);
    return kExitOk;
}

} // namespace
