// lib
#include "model/Crc32.h"

// Std
#include <gtest/gtest.h>
#include <string_view>

TEST(Crc32, MatchesTheStandardCheckValue)
{
    constexpr std::string_view check = "123456789";
    const auto* data = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(Crc32({data, check.size()}), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
}
