#include "machine/LampOutputs.h"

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
        if (DirectionRecord(block, d)[direction::kType] == kPedestrian && (bits & kYellowLamp))
            bits = kRedLamp;
        lamps.directions[d] = bits;
    }
}

void YellowFlashingLamps(const ProjectBlock& block, long long secondsInMode, RingLamps& lamps)
{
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
    const int group = record[at + direction::kGroup];
    const int colour = record[at + direction::kColour];
    if (group >= 1 && group <= kMaxOutputGroups && colour <= kColourGreen)
        outputs[static_cast<std::size_t>(group - 1)][colour] = true;
}

// Switches on both outputs of a tram signal's lower signal.
void LightLowerSignal(ConstBytes record, LampOutputs& outputs)
{
    for (const Output output : {Output::Lower1, Output::Lower2})
        SwitchOn(record, OutputBytesOf(output).group, outputs);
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
    const auto type = record[direction::kType];
    if (type >= kCount) // a type no table names (foreign data) drives nothing
        return;
    static constexpr std::array<LampBit, kLampSlots> kLampOfSlot = {kRedLamp, kYellowLamp,
                                                                    kGreenLamp};
    const auto& typeSlots = SlotsOfType(type);
    for (int slot = 0; slot < kLampSlots; ++slot) {
        const bool lit =
            (lamps & (typeSlots.arrow ? kGreenLamp : kLampOfSlot[static_cast<std::size_t>(slot)]))
            != 0;
        if (lit)
            for (const Output output : SlotOutputs(typeSlots, static_cast<LampSlot>(slot)))
                SwitchOn(record, OutputBytesOf(output).group, outputs);
    }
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
        if ((bits & kMayGo) && SlotsOfType(record[direction::kType]).lowerSignal)
            tramMayGo[static_cast<std::size_t>(TramSignalOf(block, d) - 1)] = true;
    }
    for (int k = 0; k < kMaxTramSignals; ++k) {
        if (!tramMayGo[static_cast<std::size_t>(k)])
            continue;
        LightLowerSignal(TramLowerSignalRecord(block, k), outputs);
    }
}

LampOutputs OutputsOfRing(const ProjectBlock& block)
{
    RingLamps every;
    every.directions.fill(kRedLamp | kYellowLamp | kGreenLamp | kMayGo);
    LampOutputs outputs{};
    LightRing(block, every, outputs);
    return outputs;
}
