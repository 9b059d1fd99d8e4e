// lib
#include "params/TemplateCheck.h"

// Std
#include <gtest/gtest.h>
#include <memory>

using namespace layout;

namespace {

// Sets the state byte of direction d in template t through the reference TemplateState returns.
void SetTemplate(ProjectBlock& block, int t, int d, std::uint8_t state)
{
    TemplateState(block, t, d) = state;
}

// Sets only the from→to conflict flag; the to→from flag is left untouched.
void SetFlag(ProjectBlock& block, int from, int to)
{
    ConflictFlag(block, from, to) = 1;
}

} // namespace

// Both directions are green in template 5, so a flag in either order must make a conflict; every
// pass starts from a fresh zeroed block.
TEST(TemplatesConflict, AFlagInEitherOrderRefusesTwoGreenDirections)
{
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}}) {
        auto block = std::make_unique<ProjectBlock>();
        SetTemplate(*block, 5, 0, 1);
        SetTemplate(*block, 5, 1, 1);
        EXPECT_FALSE(TemplatesConflict(*block));
        SetFlag(*block, from, to);
        EXPECT_TRUE(TemplatesConflict(*block)) << "flag " << from << "->" << to;
    }
}

// The direction count is 2, yet direction 30 still takes part, and state 7 counts as green just
// like 1.
TEST(TemplatesConflict, DirectionsBeyondTheCountAndAnyNonZeroStateTakePart)
{
    auto block = std::make_unique<ProjectBlock>();
    (*block)[project::kDirectionCount] = 2;
    SetTemplate(*block, 31, 0, 1);
    SetTemplate(*block, 31, 30, 7);
    SetFlag(*block, 30, 0);
    EXPECT_TRUE(TemplatesConflict(*block));
}

// Direction 0 is green only in template 0 and direction 1 only in template 1, so flags between
// them never meet in one template.
TEST(TemplatesConflict, FlagsBetweenDirectionsNotGreenTogetherAreFine)
{
    auto block = std::make_unique<ProjectBlock>();
    SetTemplate(*block, 0, 0, 1);
    SetTemplate(*block, 1, 1, 1);
    SetFlag(*block, 0, 1);
    SetFlag(*block, 1, 0);
    SetFlag(*block, 0, 0); // a diagonal flag never pairs a direction with itself
    EXPECT_FALSE(TemplatesConflict(*block));
}
