/*
 * Turns a ring's activity into lamp bits per direction (LampsOf), and lamp bits into the
 * controller's output switches through the direction records of the project block. OutputsOfRing
 * lights every bit to find each output a ring can drive. SwitchOn is the single place an output is
 * set, and it ignores groups out of range.
 */
#include "machine/LampOutputs.h"

// lib
#include "params/DirectionLabel.h"
#include "params/DirectionRules.h"

using namespace layout;
using namespace direction_type;

namespace {

// A flashing green is dark in every other second of its step; the direction may still go.
std::uint8_t SignalLamps(std::uint8_t type, SignalMoment signal)
{
    // Lit at second 0, dark at 1 with only the may-go bit left, lit again at 2.
    if (signal.state == kStateFlashingGreen && signal.secondsInState % 2 != 0)
        return kMayGo;
    return LampsOfState(type, signal.state);
}

void ProgramLamps(const ProjectBlock& block, const PhaseMoment& moment, RingLamps& lamps)
{
    // Only the project's directions are set; the rest stay 0 and light nothing.
    const int directions = DirectionCount(block);
    for (int d = 0; d < directions; ++d)
        lamps.directions[d] =
            SignalLamps(DirectionRecord(block, d)[direction::kType], moment.directions[d]);
}

void YellowFlashingLamps(const ProjectBlock& block, long long secondsInMode, RingLamps& lamps)
{
    // Odd seconds leave every direction dark; even seconds light the yellow.
    if (secondsInMode % 2 != 0)
        return;
    const int directions = DirectionCount(block);
    for (int d = 0; d < directions; ++d) {
        const auto type = DirectionRecord(block, d)[direction::kType];
        // Only transport and reverse directions flash; other types stay dark.
        if (type == kTransport || type == kReverse)
            lamps.directions[d] = kYellowLamp;
    }
}

void SwitchOn(int group, int colour, LampOutputs& outputs)
{
    // Groups are 1-based: group 3, colour 1 sets outputs[2][1]. Group 0, a group past the maximum,
    // or a colour above green switches nothing.
    if (group >= 1 && group <= kMaxOutputGroups && colour <= kColourGreen)
        outputs[static_cast<std::size_t>(group - 1)][static_cast<std::size_t>(colour)] = true;
}

// Switches on both outputs of a tram signal's lower signal.
void LightLowerSignal(ConstBytes record, LampOutputs& outputs)
{
    for (const Output output : {Output::Lower1, Output::Lower2}) {
        // OutputBytesOf gives the byte offsets of the output's group and colour within the record.
        const std::size_t at = OutputBytesOf(output).group;
        SwitchOn(record[at + direction::kGroup], record[at + direction::kColour], outputs);
    }
}

} // namespace

RingLamps LampsOf(const ProjectBlock& block, const RingActivity& activity)
{
    RingLamps lamps;
    // A changeover shows its moment whatever the work of the slot.
    if (activity.changeover) {
        ProgramLamps(block, activity.moment, lamps);
        return lamps;
    }
    switch (activity.work) {
    case RingActivity::Work::Program:
        ProgramLamps(block, activity.moment, lamps);
        break;
    case RingActivity::Work::AllRed:
        // A default moment has every direction red, so all directions show red.
        ProgramLamps(block, PhaseMoment{}, lamps);
        break;
    case RingActivity::Work::YellowFlashing:
        YellowFlashingLamps(block, activity.secondsInMode, lamps);
        break;
    case RingActivity::Work::SignalsOff:
    case RingActivity::Work::None:
        break;
    }
    return lamps;
}

void LightDirection(ConstBytes record, std::uint8_t lamps, LampOutputs& outputs)
{
    ForEachLitOutput(record, lamps,
                     [&outputs](int group, int colour) { SwitchOn(group, colour, outputs); });
}

void LightRing(const ProjectBlock& block, const RingLamps& lamps, LampOutputs& outputs)
{
    std::array<bool, kMaxTramSignals> tramMayGo{};
    const int directions = DirectionCount(block);
    for (int d = 0; d < directions; ++d) {
        const std::uint8_t bits = lamps.directions[d];
        if (bits == 0)
            continue;
        const auto record = DirectionRecord(block, d);
        LightDirection(record, bits, outputs);
        // Tram signals are numbered from 1, and the array from 0.
        if ((bits & kMayGo) && SlotsOfType(record[direction::kType]).lowerSignal)
            tramMayGo[static_cast<std::size_t>(TramSignalOf(block, d) - 1)] = true;
    }
    // Lit after all directions, so several arrows of one tram signal light its lower signal once.
    for (int k = 0; k < kMaxTramSignals; ++k) {
        if (!tramMayGo[static_cast<std::size_t>(k)])
            continue;
        LightLowerSignal(TramLowerSignalRecord(block, k), outputs);
    }
}

LampOutputs OutputsOfRing(const ProjectBlock& block)
{
    RingLamps every;
    // Every bit is set so that any output some state could light is switched on.
    every.directions.fill(kRedLamp | kYellowLamp | kGreenLamp | kMayGo);
    LampOutputs outputs{};
    LightRing(block, every, outputs);
    return outputs;
}
