#include "emulator/LampOutputs.h"

// lib
#include "params/DirectionLabel.h"
#include "params/DirectionRules.h"

using namespace layout;
using namespace direction_type;

namespace {

// The lamps of a signal head as bits.
enum Lamp : unsigned { kRedLamp = 1, kYellowLamp = 2, kGreenLamp = 4 };

// The lamps of a signal head with red, yellow and green lamps, by signal state (red for a state
// no table names).
constexpr std::array<unsigned, 6> kLampsOfState = {
    kRedLamp, kGreenLamp, kGreenLamp, kRedLamp, kRedLamp | kYellowLamp, kYellowLamp};

unsigned VehicleLamps(SignalMoment signal)
{
    if (signal.state == kStateFlashingGreen && signal.secondsInState % 2 != 0)
        return 0;
    return signal.state < kLampsOfState.size() ? kLampsOfState[signal.state] : kRedLamp;
}

// An arrow (a turn signal or an arrow of a tram signal): lit while its direction may go.
bool ArrowLit(SignalMoment signal)
{
    return (VehicleLamps(signal) & kGreenLamp) != 0;
}

bool MayGo(SignalMoment signal)
{
    return signal.state == kStateGreen || signal.state == kStateFlashingGreen;
}

// Switches on the output whose group and colour bytes start at `at` of a record.
void SwitchOn(ConstBytes record, std::size_t at, LampOutputs& outputs)
{
    const int group = record[at + direction::kGroup];
    const int colour = record[at + direction::kColour];
    if (group >= 1 && group <= kMaxOutputGroups && colour <= kColourGreen)
        outputs[static_cast<std::size_t>(group - 1)][colour] = true;
}

void LightDirection(ConstBytes record, SignalMoment signal, LampOutputs& outputs)
{
    const auto type = record[direction::kType];
    if (type == kTransport || type == kReverse || type == kPedestrian) {
        unsigned lamps = VehicleLamps(signal);
        if (type == kPedestrian && (lamps & kYellowLamp) != 0)
            lamps = kRedLamp;
        if ((lamps & kRedLamp) != 0)
            SwitchOn(record, direction::kRed1, outputs);
        if ((lamps & kYellowLamp) != 0)
            SwitchOn(record, direction::kYellow1, outputs);
        if ((lamps & kGreenLamp) != 0)
            SwitchOn(record, direction::kGreen1, outputs);
        return;
    }
    if (!ArrowLit(signal))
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

void LightProgram(const ProjectBlock& block, const PhaseMoment& moment, LampOutputs& outputs)
{
    std::array<bool, kMaxTramSignals> tramMayGo{};
    for (int d = 0; d < DirectionCount(block); ++d) {
        const auto record = DirectionRecord(block, d);
        LightDirection(record, moment.directions[d], outputs);
        if (IsTramType(record[direction::kType]) && MayGo(moment.directions[d]))
            tramMayGo[static_cast<std::size_t>(TramSignalOf(block, d) - 1)] = true;
    }
    for (int k = 0; k < kMaxTramSignals; ++k) {
        if (!tramMayGo[static_cast<std::size_t>(k)])
            continue;
        const auto lower = TramLowerSignalRecord(block, k);
        SwitchOn(lower, tramlow::kOutput1, outputs);
        SwitchOn(lower, tramlow::kOutput2Group, outputs);
    }
}

void LightYellowFlashing(const ProjectBlock& block, long long secondsInMode, LampOutputs& outputs)
{
    if (secondsInMode % 2 != 0)
        return;
    for (int d = 0; d < DirectionCount(block); ++d) {
        const auto record = DirectionRecord(block, d);
        const auto type = record[direction::kType];
        if (type == kTransport || type == kReverse)
            SwitchOn(record, direction::kYellow1, outputs);
    }
}

} // namespace

void LightRing(const ProjectBlock& block, const RingActivity& activity, LampOutputs& outputs)
{
    switch (activity.work) {
    case RingActivity::Work::Program:
        LightProgram(block, activity.moment, outputs);
        break;
    case RingActivity::Work::AllRed:
        LightProgram(block, PhaseMoment{}, outputs);
        break;
    case RingActivity::Work::YellowFlashing:
        LightYellowFlashing(block, activity.secondsInMode, outputs);
        break;
    case RingActivity::Work::SignalsOff:
    case RingActivity::Work::None:
        break;
    }
}
