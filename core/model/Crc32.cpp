/*
 * Computes the zlib CRC-32 of a byte span and uses it to seal and check ring-image blocks, whose
 * stored checksum covers only the bytes before crcOffset.
 */
#include "model/Crc32.h"

// Std
#include <algorithm>

// lib
#include <zlib.h>

std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    // zlib takes lengths as uInt; feed it in chunks so any span size is safe.
    uLong crc = crc32(0L, Z_NULL, 0);
    // Each chunk of 2^30 bytes fits in a 32-bit uInt, so a larger span is folded in over several
    // calls.
    constexpr std::size_t kChunk = 1u << 30;
    for (std::size_t done = 0; done < bytes.size(); done += kChunk) {
        const auto length = std::min(kChunk, bytes.size() - done);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(length));
    }
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t BlockCrc(layout::ConstBytes block, std::size_t crcOffset)
{
    return Crc32(block.first(crcOffset));
}

void StampBlockCrc(layout::Bytes block, std::size_t crcOffset)
{
    layout::WriteU32(block, crcOffset, BlockCrc(block, crcOffset));
}

bool BlockCrcMatches(layout::ConstBytes block, std::size_t crcOffset)
{
    return layout::ReadU32(block, crcOffset) == BlockCrc(block, crcOffset);
}
