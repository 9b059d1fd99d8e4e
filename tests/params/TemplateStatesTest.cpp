// lib
#include "params/TemplateStates.h"
#include "params/DirectionGrid.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

// Exercises the byte-level template helpers on a ProjectBlock. They cover how many grid lines the
// stored direction count gives, how a toggle flips one state, which green directions conflict with
// a given one, and that the region copy moves only template bytes. Each test starts from a fresh
// heap block that is all zero, so any byte a test leaves alone reads as red or unflagged.
TEST(DirectionGridLines, OneHeaderLinePlusTheDirectionsWithinTheTable)
{
    auto block = std::make_unique<ProjectBlock>();
    // The line count is one header line plus the stored count capped at 32: 5 gives 6, and 200
    // gives 33 just as 32 does.
    for (const auto& [stored, lines] : {std::pair{0, 1}, {3, 4}, {5, 6}, {32, 33}, {200, 33}}) {
        (*block)[project::kDirectionCount] = static_cast<std::uint8_t>(stored);
        EXPECT_EQ(DirectionGridLines(*block), lines) << stored;
    }
}

TEST(ToggleTemplateState, AnyGreenTurnsRedAndRedTurnsGreenWithOne)
{
    auto block = std::make_unique<ProjectBlock>();
    ToggleTemplateState(*block, 4, 2);
    EXPECT_EQ(TemplateState(*block, 4, 2), 1);
    ToggleTemplateState(*block, 4, 2);
    EXPECT_EQ(TemplateState(*block, 4, 2), 0);
    // Any nonzero value counts as green, so toggling 7 gives 0 rather than some other value.
    TemplateState(*block, 31, 31) = 7;
    ToggleTemplateState(*block, 31, 31);
    EXPECT_EQ(TemplateState(*block, 31, 31), 0);
    // The whole block being zero again shows that the toggles wrote no byte beyond the two states.
    EXPECT_EQ(std::count((*block).begin(), (*block).end(), 0), static_cast<long>(block->size()));
}

TEST(ConflictingGreenDirections, NamesGreenPartnersFlaggedInEitherOrderAlsoBeyondTheCount)
{
    auto block = std::make_unique<ProjectBlock>();
    (*block)[project::kDirectionCount] = 3;
    for (const int d : {0, 1, 2, 30})
        TemplateState(*block, 6, d) = 1;
    ConflictFlag(*block, 0, 1) = 1; // 1 -> 2
    ConflictFlag(*block, 30, 0) = 1; // 31 -> 1, a direction the window does not show
    ConflictFlag(*block, 0, 3) = 1; // direction 4 is red in the template
    // Partners come back in ascending order: 1 through the flag 0 -> 1, and 30 through the flag 30
    // -> 0. Direction 3 is dropped because it is red.
    EXPECT_EQ(ConflictingGreenDirections(*block, 6, 0), (std::vector<int>{1, 30}));
    EXPECT_EQ(ConflictingGreenDirections(*block, 6, 1), (std::vector<int>{0}));
    EXPECT_TRUE(ConflictingGreenDirections(*block, 6, 2).empty());
    EXPECT_TRUE(ConflictingGreenDirections(*block, 6, 3).empty())
        << "a red direction has no conflict";
    EXPECT_TRUE(ConflictingGreenDirections(*block, 5, 0).empty()) << "another template";
}

TEST(CopyTemplateRegion, CopiesAllTemplateBytesAndNothingAround)
{
    auto from = std::make_unique<ProjectBlock>();
    auto to = std::make_unique<ProjectBlock>();
    from->fill(0xA5);
    CopyTemplateRegion(*from, *to);
    for (std::size_t i = 0; i < to->size(); ++i) {
        const bool inside =
            i >= project::kTemplates && i < project::kTemplates + project::kTemplatesSize;
        ASSERT_EQ((*to)[i], inside ? 0xA5 : 0) << "byte " << i;
    }
}
