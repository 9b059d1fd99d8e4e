/*
 * Maps each direction type code to the colour slots and outputs it uses, and maps each of the
 * eight outputs to the record and bytes that hold it. SlotsOfType picks a row of a fixed table by
 * type code. SlotOutputs expands that row's per-slot count into concrete outputs through
 * SlotOutput. OutputBytesOf tells a caller which record and which offsets to read or write for an
 * output.
 */
#include "params/DirectionSlots.h"

// lib
#include "params/DirectionLabel.h"

using namespace layout;

namespace {

// By type code.
constexpr std::array<DirectionSlots, direction_type::kCount> kSlotsByType = {{
    {.outputs = {1, 1, 1}}, // transport
    {.outputs = {1, 1, 1}, .waitingIndicator = true}, // pedestrian
    {.outputs = {0, 0, 1}, .arrow = true}, // turn
    {.outputs = {1, 1, 1}}, // reverse
    {.outputs = {2, 0, 0}, .arrow = true, .lowerSignal = true}, // tram left
    {.outputs = {0, 0, 2}, .arrow = true, .lowerSignal = true}, // tram right
    {.outputs = {0, 2, 0}, .arrow = true, .lowerSignal = true}, // tram straight
}};

// Any type code past the table's end gets this one static row, so SlotsOfType always returns a
// reference to a static object.
constexpr DirectionSlots kForeignSlots{.outputs = {1, 1, 1}};

} // namespace

const DirectionSlots& SlotsOfType(std::uint8_t type)
{
    return type < kSlotsByType.size() ? kSlotsByType[type] : kForeignSlots;
}

Output SlotOutput(LampSlot slot, int n)
{
    static constexpr Output kOutputs[kLampSlots][2] = {
        {Output::Red1, Output::Red2},
        {Output::Yellow1, Output::Yellow2},
        {Output::Green1, Output::Green2},
    };
    // The slot selects the row in LampSlot order, and any n other than 0 selects the second
    // output, so (Red, 5) gives Red2.
    return kOutputs[static_cast<int>(slot)][n == 0 ? 0 : 1];
}

std::vector<Output> SlotOutputs(const DirectionSlots& typeSlots, LampSlot slot)
{
    std::vector<Output> outputs;
    // A count of 0 gives an empty vector. For example, tram right has {0, 0, 2}, so its green slot
    // yields Green1 and then Green2, and its red slot yields nothing.
    for (int n = 0; n < typeSlots.outputs[static_cast<std::size_t>(slot)]; ++n)
        outputs.push_back(SlotOutput(slot, n));
    return outputs;
}

OutputBytes OutputBytesOf(Output output)
{
    using namespace layout::direction;
    switch (output) {
    case Output::Red1:
        return {false, kRed1, kRed1 + kControlOff};
    case Output::Red2:
        return {false, kRed2, kRed2 + kControlOff};
    case Output::Yellow1:
        return {false, kYellow1, kYellow1 + kControlOff};
    case Output::Yellow2:
        return {false, kYellow2, kYellow2 + kControlOff};
    case Output::Green1:
        return {false, kGreen1, kGreen1 + kControlOff};
    case Output::Green2:
        return {false, kGreen2, kGreen2 + kControlOff};
    case Output::Lower1:
        return {true, tramlow::kOutput1, tramlow::kOutput1 + direction::kControlOff};
    case Output::Lower2:
        return {true, tramlow::kOutput2Group, tramlow::kOutput2ControlOff};
    }
    // This line is reached only for a value outside the enumerators, and it then falls back to the
    // Red1 bytes.
    return {false, kRed1, kRed1 + kControlOff};
}
