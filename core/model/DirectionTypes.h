#pragma once

// Std
#include <cstdint>
#include <string>

// Direction type codes, as stored in byte 0 of a direction record.
namespace direction_type {
inline constexpr std::uint8_t kTransport = 0;
inline constexpr std::uint8_t kPedestrian = 1;
inline constexpr std::uint8_t kTurn = 2;
inline constexpr std::uint8_t kReverse = 3;
inline constexpr std::uint8_t kTramLeft = 4;
inline constexpr std::uint8_t kTramRight = 5;
inline constexpr std::uint8_t kTramStraight = 6;
inline constexpr int kCount = 7;
} // namespace direction_type

// The list texts of the direction types, by type code; empty for codes beyond the table.
[[nodiscard]] std::string DirectionTypeText(std::uint8_t type);

[[nodiscard]] inline bool IsTramType(std::uint8_t type)
{
    return type >= direction_type::kTramLeft && type <= direction_type::kTramStraight;
}
