// lib
#include "params/ConflictMatrix.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

// Toggling flips only the from→to flag, so 0→1 leaves 1→0 at 0; toggling the diagonal 2→2 sets
// nothing, and a second toggle of 0→1 clears it again.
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

// The text follows the flag, not the byte: 12 is stored from the start but shows only while the
// 3→1 flag is set, and clearing the flag keeps the 12.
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

// A time is stored only for a flagged pair off the diagonal when the text is a whole number from 0
// to 255; in every other case the 7 stays.
TEST(TakeOverConflictTime, StoresWholeNumbersOfFlaggedPairsUpTo255AndRefusesLarger)
{
    struct Case {
        const char* name;
        int from, to;
        bool flagged;
        const char* text;
        int expected; // the time before is 7
        const char* refusal = nullptr;
    };
    // The refusal names the pair 1-based, so pair 0→1 reads "1 → 2" and 3→0 reads "4 → 1"; only
    // flagged pairs with an out-of-range number are refused, never empty text, non-numbers,
    // unflagged pairs or the diagonal.
    const Case cases[] = {
        {"a time", 0, 1, true, "17", 17},
        {"zero", 0, 1, true, "0", 0},
        {"255", 0, 1, true, "255", 255},
        {"above 255", 0, 1, true, "300", 7, "«Время конфликта 1 → 2, с»: допустимо от 0 до 255"},
        {"a very long number", 3, 0, true, "99999999999", 7,
         "«Время конфликта 4 → 1, с»: допустимо от 0 до 255"},
        {"unflagged pair above 255", 1, 0, false, "300", 7},
        {"emptied cell", 0, 1, true, "", 7},
        {"not a number", 0, 1, true, "1x", 7},
        {"negative", 0, 1, true, "-4", 7, "«Время конфликта 1 → 2, с»: допустимо от 0 до 255"},
        {"unflagged pair", 1, 0, false, "9", 7},
        {"flagged diagonal from a foreign file", 2, 2, true, "9", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = std::make_unique<ProjectBlock>();
        ConflictTime(*block, c.from, c.to) = 7;
        ConflictFlag(*block, c.from, c.to) = c.flagged ? 1 : 0;
        EXPECT_EQ(ConflictTimeRefusal(*block, c.from, c.to, c.text),
                  c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
        TakeOverConflictTime(*block, c.from, c.to, c.text);
        EXPECT_EQ(ConflictTime(*block, c.from, c.to), c.expected);
    }
}

// A new block is all zero, so any byte outside kConflictTimes..kMinPhaseVpu, both ends included,
// that is not 0 was written by the copy.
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
