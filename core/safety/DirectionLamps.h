#pragma once

// lib
#include "model/DirectionTypes.h"
#include "model/Structures.h"
#include "params/DirectionSlots.h"

// Std
#include <cstdint>

// Which lamps a direction shows in a signal state and which outputs of its record they switch
// on: the one mapping that the emulator lights its outputs by and that the safety verification
// judges the outputs by, so that both see the same wiring.

// A set of lamp bits of one direction.
enum LampBit : std::uint8_t {
    kRedLamp = 1,
    kYellowLamp = 2,
    kGreenLamp = 4,
    kMayGo = 8, // the direction may go (green, lit or dark in its flashing)
};

// The lamps of a direction of `type` in a signal state, a flashing green taken as lit: red,
// yellow, green, red and yellow together (red for a state no table names). Pedestrian signals
// have no yellow lamp (their yellow output is the waiting indicator) and show red instead.
[[nodiscard]] std::uint8_t LampsOfState(std::uint8_t type, std::uint8_t state);

// Calls visit(group, colour) for every output of a direction record that its lamps switch on,
// its tram signal's lower signal aside: a turn arrow and the arrows of a tram signal light
// their slot's outputs while green and are dark otherwise, other types light the slot of each
// lamp's colour. Group 0 (no output) is left out; a type no table names drives nothing.
template <typename Visit>
void ForEachLitOutput(layout::ConstBytes record, std::uint8_t lamps, Visit&& visit)
{
    using namespace layout;
    const auto type = record[direction::kType];
    if (type >= direction_type::kCount)
        return;
    static constexpr std::uint8_t kLampOfSlot[kLampSlots] = {kRedLamp, kYellowLamp, kGreenLamp};
    const auto& typeSlots = SlotsOfType(type);
    for (int slot = 0; slot < kLampSlots; ++slot) {
        if ((lamps & (typeSlots.arrow ? std::uint8_t(kGreenLamp) : kLampOfSlot[slot])) == 0)
            continue;
        for (const Output output : SlotOutputs(typeSlots, static_cast<LampSlot>(slot))) {
            const std::size_t at = OutputBytesOf(output).group;
            if (const std::uint8_t group = record[at + direction::kGroup]; group != 0)
                visit(group, record[at + direction::kColour]);
        }
    }
}
