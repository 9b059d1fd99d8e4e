// lib
#include "params/DirectionSlots.h"
#include "params/DirectionLabel.h"

// Std
#include <gtest/gtest.h>
#include <vector>

using namespace layout;
namespace type = direction_type;

namespace {

// Gathers the outputs of the red, yellow and green slots in that order, so one comparison checks
// both which outputs a type uses and the slot order they come in. An empty slot adds nothing.
std::vector<Output> UsedOutputs(const DirectionSlots& typeSlots)
{
    std::vector<Output> used;
    for (const LampSlot slot : {LampSlot::Red, LampSlot::Yellow, LampSlot::Green})
        for (const Output output : SlotOutputs(typeSlots, slot))
            used.push_back(output);
    return used;
}

TEST(DirectionSlots, EachTypeUsesTheOutputsOfItsSignal)
{
    using enum Output;
    // Each row gives a type code, the outputs it uses in slot order and the three flags its slot
    // table should carry.
    struct Case {
        std::uint8_t type;
        std::vector<Output> used;
        bool arrow;
        bool lowerSignal;
        bool waitingIndicator;
    };
    const Case cases[] = {
        {type::kTransport, {Red1, Yellow1, Green1}, false, false, false},
        {type::kPedestrian, {Red1, Yellow1, Green1}, false, false, true},
        {type::kTurn, {Green1}, true, false, false},
        {type::kReverse, {Red1, Yellow1, Green1}, false, false, false},
        {type::kTramLeft, {Red1, Red2}, true, true, false},
        {type::kTramRight, {Green1, Green2}, true, true, false},
        {type::kTramStraight, {Yellow1, Yellow2}, true, true, false},
        // A code no table names shows its first outputs so they can be seen.
        {type::kCount, {Red1, Yellow1, Green1}, false, false, false},
        {255, {Red1, Yellow1, Green1}, false, false, false},
    };
    for (const auto& c : cases) {
        // The code is cast to int so that a failure prints a number rather than the byte as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.type));
        const auto& typeSlots = SlotsOfType(c.type);
        EXPECT_EQ(UsedOutputs(typeSlots), c.used);
        EXPECT_EQ(typeSlots.arrow, c.arrow);
        EXPECT_EQ(typeSlots.lowerSignal, c.lowerSignal);
        // Ties lowerSignal to IsTramType for every row, so among these codes only the three tram
        // types have a lower signal. kCount and 255 check that the fallback slots do not claim
        // one.
        EXPECT_EQ(typeSlots.lowerSignal, IsTramType(c.type));
        EXPECT_EQ(typeSlots.waitingIndicator, c.waitingIndicator);
    }
}

TEST(DirectionSlots, OutputsHaveTheirOwnBytesInRecordOrder)
{
    using enum Output;
    // Expected byte offsets of one output: its colour byte (group) and its control-off flag.
    // lowerSignal says whether both lie in the lower-signal record rather than the direction
    // record.
    struct Case {
        Output output;
        bool lowerSignal;
        std::size_t group;
        std::size_t controlOff;
    };
    const Case cases[] = {
        {Red1, false, direction::kRed1, direction::kRed1 + direction::kControlOff},
        {Red2, false, direction::kRed2, direction::kRed2 + direction::kControlOff},
        {Yellow1, false, direction::kYellow1, direction::kYellow1 + direction::kControlOff},
        {Yellow2, false, direction::kYellow2, direction::kYellow2 + direction::kControlOff},
        {Green1, false, direction::kGreen1, direction::kGreen1 + direction::kControlOff},
        {Green2, false, direction::kGreen2, direction::kGreen2 + direction::kControlOff},
        {Lower1, true, tramlow::kOutput1, tramlow::kOutput1 + direction::kControlOff},
        // The lower signal's second control-off flag is not beside its colour byte.
        {Lower2, true, tramlow::kOutput2Group, tramlow::kOutput2ControlOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.output));
        // For every direction output the control-off flag sits kControlOff bytes after the colour
        // byte. For example, Red1 gives kRed1 and kRed1 + kControlOff.
        const auto bytes = OutputBytesOf(c.output);
        EXPECT_EQ(bytes.lowerSignal, c.lowerSignal);
        EXPECT_EQ(bytes.group, c.group);
        EXPECT_EQ(bytes.controlOff, c.controlOff);
    }
}

} // namespace
