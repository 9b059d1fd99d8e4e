#pragma once

// lib
#include "model/Structures.h"

// Std
#include <cstdint>
#include <span>

// The standard CRC-32 (IEEE 802.3, zlib) that seals both blocks of a ring image.
[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// Each block of a ring image ends in the CRC-32 of the bytes before it, stored at crcOffset.
[[nodiscard]] std::uint32_t BlockCrc(layout::ConstBytes block, std::size_t crcOffset);
void StampBlockCrc(layout::Bytes block, std::size_t crcOffset);
[[nodiscard]] bool BlockCrcMatches(layout::ConstBytes block, std::size_t crcOffset);
