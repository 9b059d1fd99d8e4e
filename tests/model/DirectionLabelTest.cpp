// lib
#include "params/DirectionLabel.h"

// Std
#include <gtest/gtest.h>
#include <memory>

TEST(DirectionLabel, TramTypesCarryTheirOrdinalPerType)
{
    auto block = std::make_unique<ProjectBlock>();
    // Directions 1 and 4 share type 5, so direction 4 is that type's second and reads "(2)". Types
    // 4 and 6 occur once each and read "(1)". Types 0 and 1 carry no ordinal, and code 9 has no
    // text.
    const std::uint8_t types[] = {0, 5, 4, 1, 5, 6, 9};
    for (int d = 0; d < 7; ++d)
        DirectionRecord(*block, d)[layout::direction::kType] = types[d];
    EXPECT_EQ(DirectionLabel(*block, 0), "транспорт");
    EXPECT_EQ(DirectionLabel(*block, 2), "трам-лево (1)");
    EXPECT_EQ(DirectionLabel(*block, 3), "пешеход");
    EXPECT_EQ(DirectionLabel(*block, 4), "трам-право (2)");
    EXPECT_EQ(DirectionLabel(*block, 5), "трам-прямо (1)");
    EXPECT_EQ(DirectionLabel(*block, 6), "") << "an unknown type code has no text";
}
