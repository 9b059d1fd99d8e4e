#pragma once

// lib
#include "emulator/RingActivity.h"
#include "model/Structures.h"

// Std
#include <array>

// The on/off state of every lamp output of the controller: [group − 1][colour], colour 0 red,
// 1 yellow, 2 green.
using LampOutputs = std::array<std::array<bool, 3>, layout::kMaxOutputGroups>;

// Switches on the outputs that the directions of one ring drive for what the ring does. Outputs
// are only ever switched on, so the rings of a controller are lit one after another into the
// same outputs.
//
// A direction lights the outputs of its lamps for its signal state: red, yellow, green, red and
// yellow together, or green flashing (lit in the first second of the step and every other
// second after it). Pedestrian signals have no yellow lamp (their yellow output is the waiting
// indicator) and show red instead; a turn arrow and the arrows of a tram signal are lit while
// green and dark otherwise; the lower signal of a tram signal is lit while one of its arrows is.
// "ЖМ" flashes the yellow lamps of the vehicle directions, "ОС" lights nothing, "КК" shows red.
void LightRing(const ProjectBlock& block, const RingActivity& activity, LampOutputs& outputs);
