// lib
#include "params/WholeNumber.h"

// Std
#include <gtest/gtest.h>
#include <limits>

// Checks that ParseWholeNumber trims outer spaces, accepts one optional sign and leading zeros,
// and clamps a too-large value to the long long maximum. It yields nothing for empty, sign-only,
// fractional, split, doubly signed or non-digit text.
TEST(ParseWholeNumber, ReadsSignedDecimalsAndRefusesEverythingElse)
{
    struct Case {
        const char* text;
        std::optional<long long> expected;
    };
    const Case cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"+5", 5},
        {"-3", -3},
        {"007", 7},
        {"99999999999999999999999", std::numeric_limits<long long>::max()},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1a", std::nullopt},
        {"3.5", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"пять", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text), c.expected) << '"' << c.text << '"';
}
