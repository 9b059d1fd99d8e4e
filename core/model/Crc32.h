#pragma once

// Std
#include <cstdint>
#include <span>

// The standard CRC-32 (IEEE 802.3, zlib) that seals both blocks of a ring image.
[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
