#pragma once

// lib
#include "machine/RingActivity.h"
#include "model/Structures.h"
#include "safety/DirectionLamps.h"

// Std
#include <array>

// The on/off state of every lamp output of the controller: [group − 1][colour], colour 0 red,
// 1 yellow, 2 green.
using LampOutputs = std::array<std::array<bool, 3>, layout::kMaxOutputGroups>;

// What the directions of one ring show at a moment, one set of lamp bits per direction
// (LampBit): all that decides which outputs the ring switches on, so that equal lamps light
// equal outputs.
struct RingLamps {
    std::array<std::uint8_t, layout::kMaxDirections> directions{};
    bool operator==(const RingLamps&) const = default;
};

// A direction shows the lamps of its signal state: red, yellow, green, red and yellow together,
// or green flashing (lit in the first second of the step and every other second after it).
// Pedestrian signals have no yellow lamp (their yellow output is the waiting indicator) and
// show red instead. "ЖМ" flashes the yellow lamps of the vehicle directions, "ОС" shows
// nothing, "КК" red. A slot's changeover shows the states its moment holds.
[[nodiscard]] RingLamps LampsOf(const ProjectBlock& block, const RingActivity& activity);

// Switches on the outputs that the directions of one ring drive for their lamps. Outputs are
// only ever switched on, so the rings of a controller are lit one after another into the same
// outputs. A turn arrow and the arrows of a tram signal are lit while green and dark otherwise;
// the lower signal of a tram signal is lit while one of its arrows may go.
void LightRing(const ProjectBlock& block, const RingLamps& lamps, LampOutputs& outputs);

// Switches on the outputs of one direction record for its lamps, its tram signal's lower signal
// aside.
void LightDirection(layout::ConstBytes record, std::uint8_t lamps, LampOutputs& outputs);

// Every output that the directions of one ring drive in any of their states.
[[nodiscard]] LampOutputs OutputsOfRing(const ProjectBlock& block);
