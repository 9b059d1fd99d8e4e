/*
 * Works in two stages. LampsOf turns what a ring is doing into lamp bits for each direction, and
 * LightRing maps those bits onto output groups and colours. SignalLamps chooses the bits for one
 * signal state. ProgramLamps and YellowFlashingLamps fill the bits for every direction.
 * LightDirection and SwitchOn set the outputs, and the lower tram signals are lit after all
 * directions are done. Outputs are only ever set to true.
 */
#include "emulator/LampOutputs.h"

// lib
#include "params/DirectionLabel.h"
#include "params/DirectionRules.h"

using namespace layout;
using namespace direction_type;

namespace {

// The lamps of a signal head with red, yellow and green lamps, by signal state (red for a state
// no table names).
constexpr std::array<std::uint8_t, 6> kLampsOfState = {
    kRedLamp, kGreenLamp, kGreenLamp, kRedLamp, kRedLamp | kYellowLamp, kYellowLamp};

// Green and flashing green keep the kMayGo bit. On odd seconds of flashing green only kMayGo is
// returned, so the lamps are dark but a tram's lower signal stays lit. For example, second 3 gives
// kMayGo alone and second 2 gives the state's lamps plus kMayGo.
std::uint8_t SignalLamps(SignalMoment signal)
{
    const bool mayGo = signal.state == kStateGreen || signal.state == kStateFlashingGreen;
    if (signal.state == kStateFlashingGreen && signal.secondsInState % 2 != 0)
        return kMayGo;
    const std::uint8_t lamps =
        signal.state < kLampsOfState.size() ? kLampsOfState[signal.state] : std::uint8_t(kRedLamp);
    return mayGo ? lamps | kMayGo : lamps;
}

void ProgramLamps(const ProjectBlock& block, const PhaseMoment& moment, RingLamps& lamps)
{
    const int directions = DirectionCount(block);
    for (int d = 0; d < directions; ++d) {
        std::uint8_t bits = SignalLamps(moment.directions[d]);
        // A pedestrian head with any yellow bit shows red alone, and this also clears kMayGo.
        if (DirectionRecord(block, d)[direction::kType] == kPedestrian && (bits & kYellowLamp))
            bits = kRedLamp;
        lamps.directions[d] = bits;
    }
}

void YellowFlashingLamps(const ProjectBlock& block, long long secondsInMode, RingLamps& lamps)
{
    // On odd seconds every direction stays dark. On even seconds only transport and reverse
    // directions get yellow, and all other types stay dark.
    if (secondsInMode % 2 != 0)
        return;
    const int directions = DirectionCount(block);
    for (int d = 0; d < directions; ++d) {
        const auto type = DirectionRecord(block, d)[direction::kType];
        if (type == kTransport || type == kReverse)
            lamps.directions[d] = kYellowLamp;
    }
}

// Switches on the output whose group and colour bytes start at `at` of a record.
void SwitchOn(ConstBytes record, std::size_t at, LampOutputs& outputs)
{
    // Groups are 1-based. A group outside 1..kMaxOutputGroups, or a colour past green, switches
    // nothing.
    const int group = record[at + direction::kGroup];
    const int colour = record[at + direction::kColour];
    if (group >= 1 && group <= kMaxOutputGroups && colour <= kColourGreen)
        outputs[static_cast<std::size_t>(group - 1)][colour] = true;
}

void LightDirection(ConstBytes record, std::uint8_t lamps, LampOutputs& outputs)
{
    const auto type = record[direction::kType];
    // These types drive one output for each lit lamp.
    if (type == kTransport || type == kReverse || type == kPedestrian) {
        if (lamps & kRedLamp)
            SwitchOn(record, direction::kRed1, outputs);
        if (lamps & kYellowLamp)
            SwitchOn(record, direction::kYellow1, outputs);
        if (lamps & kGreenLamp)
            SwitchOn(record, direction::kGreen1, outputs);
        return;
    }
    // Every other type lights only while green, each with the outputs its case names.
    if (!(lamps & kGreenLamp))
        return;
    switch (type) {
    case kTurn:
        SwitchOn(record, direction::kGreen1, outputs);
        break;
    case kTramLeft:
        SwitchOn(record, direction::kRed1, outputs);
        SwitchOn(record, direction::kRed2, outputs);
        break;
    case kTramRight:
        SwitchOn(record, direction::kGreen1, outputs);
        SwitchOn(record, direction::kGreen2, outputs);
        break;
    case kTramStraight:
        SwitchOn(record, direction::kYellow1, outputs);
        SwitchOn(record, direction::kYellow2, outputs);
        break;
    default: // a type no table names (foreign data) drives nothing
        break;
    }
}

} // namespace

RingLamps LampsOf(const ProjectBlock& block, const RingActivity& activity)
{
    RingLamps lamps;
    switch (activity.work) {
    case RingActivity::Work::Program:
        ProgramLamps(block, activity.moment, lamps);
        break;
    case RingActivity::Work::AllRed:
        // All-red goes through the program path with a default-constructed moment in place of the
        // ring's own.
        ProgramLamps(block, PhaseMoment{}, lamps);
        break;
    case RingActivity::Work::YellowFlashing:
        YellowFlashingLamps(block, activity.secondsInMode, lamps);
        break;
    case RingActivity::Work::SignalsOff:
    // Signals off and no work add no lamps.
    case RingActivity::Work::None:
        break;
    }
    return lamps;
}

void LightRing(const ProjectBlock& block, const RingLamps& lamps, LampOutputs& outputs)
{
    // Tram signals are first collected over all directions, so a lower signal that several arrows
    // share is switched on once.
    std::array<bool, kMaxTramSignals> tramMayGo{};
    const int directions = DirectionCount(block);
    for (int d = 0; d < directions; ++d) {
        const std::uint8_t bits = lamps.directions[d];
        if (bits == 0)
            continue;
        const auto record = DirectionRecord(block, d);
        LightDirection(record, bits, outputs);
        if ((bits & kMayGo) && IsTramType(record[direction::kType]))
            tramMayGo[static_cast<std::size_t>(TramSignalOf(block, d) - 1)] = true;
    }
    for (int k = 0; k < kMaxTramSignals; ++k) {
        if (!tramMayGo[static_cast<std::size_t>(k)])
            continue;
        const auto lower = TramLowerSignalRecord(block, k);
        // A lower tram signal drives two outputs: the record's first and second groups.
        SwitchOn(lower, tramlow::kOutput1, outputs);
        SwitchOn(lower, tramlow::kOutput2Group, outputs);
    }
}
