#pragma once

// lib
#include "controller/AnswerText.h"
#include "model/Structures.h"

// Std
#include <cstdint>
#include <vector>

// What the street sees of one ring: each direction's signal head read back from the lamp outputs
// that "get lines" reports, through the outputs its direction record assigns, the same table
// that lights the outputs from the lamps.
namespace heads {

// The lamps lit on a head. An arrow (a turn or a tram signal) has one lamp: lit it reads green.
enum HeadLamp : std::uint8_t {
    kRedLit = 1,
    kYellowLit = 2,
    kGreenLit = 4,
};

struct HeadReading {
    std::uint8_t type = 0; // direction type
    std::uint8_t lamps = 0; // HeadLamp bits
    // The outputs contradict each other: green lit with red or yellow, one output of a
    // two-output lamp lit without the other, or a lamp lit from an output that the project
    // assigns to another direction too.
    bool disagrees = false;
    bool operator==(const HeadReading&) const = default;
};

// One reading per direction of the block, in direction order. Outputs the answer does not
// report read as dark.
[[nodiscard]] std::vector<HeadReading> ReadHeads(const ProjectBlock& block, const AnswerMap& lines);

// The signal state of the takts (SignalState) that a head's lamps show: the states the phase
// diagram draws, kStateNone for a dark head or lamps no state has.
[[nodiscard]] std::uint8_t ShownState(std::uint8_t lamps);

} // namespace heads
