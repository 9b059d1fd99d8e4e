// lib
#include "model/Crc32.h"

// Std
#include <array>
#include <gtest/gtest.h>
#include <string_view>

// The CRC of "123456789" must equal the standard CRC-32 check value 0xCBF43926, and an empty span
// must give 0.
TEST(Crc32, MatchesTheStandardCheckValue)
{
    constexpr std::string_view check = "123456789";
    const auto* data = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(Crc32({data, check.size()}), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}

// A block whose CRC sits at byte 8, with four bytes behind it that the CRC does not cover.
TEST(BlockCrc, IsTheCrcOfTheBytesBeforeItsPlace)
{
    // Bytes 8 to 11 are the CRC's place; the 0xEE bytes after them lie outside what it covers.
    std::array<std::uint8_t, 16> block{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    constexpr std::size_t crcAt = 8;
    EXPECT_FALSE(BlockCrcMatches(block, crcAt)) << "not stamped yet";

    // Stamping writes the CRC of bytes 0 to 7 as a 32-bit value at offset 8. BlockCrc recomputes
    // that same value.
    StampBlockCrc(block, crcAt);
    EXPECT_EQ(layout::ReadU32(block, crcAt), Crc32(std::span(block).first(crcAt)));
    EXPECT_EQ(BlockCrc(block, crcAt), Crc32(std::span(block).first(crcAt)));
    EXPECT_TRUE(BlockCrcMatches(block, crcAt));
    EXPECT_EQ(block[12], 0xEE) << "the bytes behind the CRC are left as they are";

    block[15] = 0;
    EXPECT_TRUE(BlockCrcMatches(block, crcAt)) << "bytes behind the CRC are not sealed";
    // Flipping one covered bit breaks the match, while changing byte 15 did not.
    block[0] ^= 1;
    EXPECT_FALSE(BlockCrcMatches(block, crcAt));
    EXPECT_NE(BlockCrc(block, crcAt), layout::ReadU32(block, crcAt));
}
