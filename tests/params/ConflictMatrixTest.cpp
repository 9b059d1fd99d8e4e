// lib
#include "params/ConflictMatrix.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

TEST(ToggleConflictFlag, IsDirectionalAndNeverSetsTheDiagonal)
{
    auto block = std::make_unique<ProjectBlock>();
    ToggleConflictFlag(*block, 0, 1);
    EXPECT_EQ(ConflictFlag(*block, 0, 1), 1);
    EXPECT_EQ(ConflictFlag(*block, 1, 0), 0);
    ToggleConflictFlag(*block, 2, 2);
    EXPECT_EQ(ConflictFlag(*block, 2, 2), 0);
    ToggleConflictFlag(*block, 0, 1);
    EXPECT_EQ(ConflictFlag(*block, 0, 1), 0);
}

TEST(ConflictTimeText, AClearedFlagHidesItsTimeAndKeepsTheByte)
{
    auto block = std::make_unique<ProjectBlock>();
    ConflictTime(*block, 3, 1) = 12;
    EXPECT_EQ(ConflictTimeText(*block, 3, 1), "");
    ToggleConflictFlag(*block, 3, 1);
    EXPECT_EQ(ConflictTimeText(*block, 3, 1), "12");
    ToggleConflictFlag(*block, 3, 1);
    EXPECT_EQ(ConflictTimeText(*block, 3, 1), "");
    EXPECT_EQ(ConflictTime(*block, 3, 1), 12);
}

TEST(TakeOverConflictTime, StoresWholeNumbersOfFlaggedPairsUpTo255)
{
    struct Case {
        const char* name;
        int from, to;
        bool flagged;
        const char* text;
        int expected; // the time before is 7
    };
    const Case cases[] = {
        {"a time", 0, 1, true, "17", 17},
        {"zero", 0, 1, true, "0", 0},
        {"above 255", 0, 1, true, "300", 255},
        {"a very long number", 0, 1, true, "99999999999", 255},
        {"emptied cell", 0, 1, true, "", 7},
        {"not a number", 0, 1, true, "1x", 7},
        {"negative", 0, 1, true, "-4", 7},
        {"unflagged pair", 1, 0, false, "9", 7},
        {"flagged diagonal from a foreign file", 2, 2, true, "9", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = std::make_unique<ProjectBlock>();
        ConflictTime(*block, c.from, c.to) = 7;
        ConflictFlag(*block, c.from, c.to) = c.flagged ? 1 : 0;
        TakeOverConflictTime(*block, c.from, c.to, c.text);
        EXPECT_EQ(ConflictTime(*block, c.from, c.to), c.expected);
    }
}

TEST(CopySafetyRegion, CopiesBothMatricesAndTheParametersOnly)
{
    auto from = std::make_unique<ProjectBlock>();
    auto to = std::make_unique<ProjectBlock>();
    from->fill(0x5A);
    CopySafetyRegion(*from, *to);
    for (std::size_t i = 0; i < to->size(); ++i) {
        const bool inside = i >= project::kConflictTimes && i <= project::kMinPhaseVpu;
        ASSERT_EQ((*to)[i], inside ? 0x5A : 0) << "byte " << i;
    }
}
