/*
 * Maps a signal state to lamp bits through a fixed table. A state past the table's end gives red,
 * and a pedestrian direction whose lamps include yellow gets red alone.
 */
#include "safety/DirectionLamps.h"

// lib
#include "editor/Takts.h"

// Std
#include <array>

std::uint8_t LampsOfState(std::uint8_t type, std::uint8_t state)
{
    static constexpr std::array<std::uint8_t, 6> kLampsOfState = {
        kRedLamp, kGreenLamp | kMayGo,    kGreenLamp | kMayGo,
        kRedLamp, kRedLamp | kYellowLamp, kYellowLamp};
    const std::uint8_t lamps =
        state < kLampsOfState.size() ? kLampsOfState[state] : std::uint8_t(kRedLamp);
    if (type == direction_type::kPedestrian && (lamps & kYellowLamp))
        return kRedLamp;
    return lamps;
}
