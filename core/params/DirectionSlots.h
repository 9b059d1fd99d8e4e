#pragma once

// lib
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>
#include <vector>

// Which lamp outputs of its record each direction type uses: the one table that the directions
// window, the printed report, the output conflict check and the emulator's lamps all read.

// The eight lamp outputs the directions window edits: three slots of two outputs in the
// direction record, and two outputs of the lower signal in the tram signal's record.
enum class Output { Red1, Red2, Yellow1, Yellow2, Green1, Green2, Lower1, Lower2 };

// The colour slots of a direction record, in record order.
enum class LampSlot { Red, Yellow, Green };
inline constexpr int kLampSlots = 3;

struct DirectionSlots {
    // How many outputs of each slot (by LampSlot) the type uses: 0 (the slot is not there), 1 or 2.
    std::array<std::uint8_t, kLampSlots> outputs{};
    // An arrow lights its slot's outputs while it may go and is dark otherwise; other types light
    // the slot of the lamp's colour.
    bool arrow = false;
    // A tram arrow: its tram signal's lower signal goes with it.
    bool lowerSignal = false;
    // The yellow slot is the pedestrian signal's waiting indicator, not a lamp.
    bool waitingIndicator = false;
};

// The slots of a type. A code no table names (foreign data) shows the three first outputs, so
// that their bytes can be seen, and lights none of them.
[[nodiscard]] const DirectionSlots& SlotsOfType(std::uint8_t type);

// The output `n` (0 or 1) of a slot.
[[nodiscard]] Output SlotOutput(LampSlot slot, int n);

// The outputs of a slot that the type uses, first output first.
[[nodiscard]] std::vector<Output> SlotOutputs(const DirectionSlots& typeSlots, LampSlot slot);

// Where an output's bytes are: in the tram signal's lower-signal record or the direction record,
// its group byte (the colour byte follows it) and its control-off flag.
struct OutputBytes {
    bool lowerSignal;
    std::size_t group;
    std::size_t controlOff;
};
[[nodiscard]] OutputBytes OutputBytesOf(Output output);
