// The bounds of whole-number options and how they are named in help and refusals.

// lib
#include "model/ValueRange.h"

// Std
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// Both bounds are inclusive; long long lets 1 + kIntMax be tested just above an int range.
TEST(ValueRange, BothBoundsBelongToTheRange)
{
    const struct {
        ValueRange range;
        long long value;
        bool inside;
    } cases[] = {
        {{1, 4}, 1, true},
        {{1, 4}, 4, true},
        {{1, 4}, 0, false},
        {{1, 4}, 5, false},
        {{0, 65535}, -1, false},
        {{0, kIntMax}, kIntMax, true},
        {{0, kIntMax}, 1LL + kIntMax, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.range.Contains(c.value), c.inside)
            << c.range.low << ".." << c.range.high << " " << c.value;
}

// An upper bound of kIntMax is shown as having none, but kIntMax - 1 still prints both ends.
TEST(ValueRange, ARangeWithoutAnUpperBoundSaysOnlyItsLowerOne)
{
    EXPECT_EQ(RangeText({1, 32}), "from 1 to 32");
    EXPECT_EQ(RangeText({0, 65535}), "from 0 to 65535");
    EXPECT_EQ(RangeText({1, kIntMax}), "at least 1");
    EXPECT_EQ(RangeText({-5, kIntMax - 1}), "from -5 to 2147483646");
}

} // namespace
