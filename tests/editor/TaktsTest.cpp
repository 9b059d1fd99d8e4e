// lib
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Std
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

using namespace layout;

namespace {

using Steps = std::vector<std::pair<int, int>>; // {state, seconds} up to the first empty slot

// Collects direction d's steps only up to the first kStateNone slot, so the unused tail slots
// never take part in a comparison.
Steps StepsOf(const Transition& transition, int d)
{
    Steps steps;
    for (const auto& step : transition.steps[d]) {
        if (step.state == kStateNone)
            break;
        steps.emplace_back(step.state, step.seconds);
    }
    return steps;
}

// The new project's ring 1, program 1, with helpers to shape a case.
class TaktsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_unique<ProjectStore>();
        m_store->NewProject();
    }
    ProjectBlock& block() { return m_store->current().project; }
    Bytes program() { return ProgramBytes(m_store->current().programs, 0); }
    Bytes phaseRecord(int k) { return PhaseRecord(program(), k); }
    // `which` is a slot index such as phase::kGreenExtra1, and `seconds` is narrowed to uint8_t,
    // so values above 255 wrap.
    void setExtra(int k, int d, std::size_t which, int seconds)
    {
        ExtraTimes(phaseRecord(k), d)[which] = static_cast<std::uint8_t>(seconds);
    }
    // Sets only the from→to order; the reverse pair stays as the new project has it.
    void setConflict(int from, int to, int seconds)
    {
        ConflictFlag(block(), from, to) = 1;
        ConflictTime(block(), from, to) = static_cast<std::uint8_t>(seconds);
    }
    // Phase indices are zero-based: transition(0, 1) is the change from phase 1 to phase 2.
    Transition transition(int from, int to)
    {
        return ComputeTransition(block(), program(), from, to);
    }

private:
    std::unique_ptr<ProjectStore> m_store;
};

// Short aliases keep the expected step lists readable.
constexpr int G = kStateGreen, F = kStateFlashingGreen, R = kStateRed, RY = kStateRedYellow,
              Y = kStateYellow;

} // namespace

TEST_F(TaktsTest, NewProjectTransitionAndCycle)
{
    // Direction 1 closes in 3 s of flashing green plus 3 s of yellow, while direction 2 waits 4 s
    // red and then 2 s red-yellow, so both add up to 6. The cycle is 10 + 6 + 10 + 6 = 32.
    const auto t = transition(0, 1);
    EXPECT_EQ(t.duration, 6);
    EXPECT_EQ(t.basicDuration, 10);
    EXPECT_EQ(t.basicState[0], G);
    EXPECT_EQ(t.basicState[1], R);
    EXPECT_EQ(StepsOf(t, 0), (Steps{{F, 3}, {Y, 3}}));
    EXPECT_EQ(StepsOf(t, 1), (Steps{{R, 4}, {RY, 2}}));
    EXPECT_EQ(StepsOf(t, 2), Steps{}) << "directions beyond the count get nothing";
    EXPECT_EQ(CycleLength(block(), program()), 32);
}

TEST_F(TaktsTest, ConflictClearanceInBothFillModes)
{
    // A conflict time of 4 s runs from the end of the 3 s flashing green, so H = 3 + 4 = 7.
    // Direction 1 gets 1 s of red after its yellow, and direction 2 gets 5 s of red. Both fill
    // modes give the same result.
    setConflict(0, 1, 4);
    for (const int fill : {0, 1}) {
        SCOPED_TRACE(fill ? "green fill" : "red fill");
        block()[project::kIntermediateFill] = static_cast<std::uint8_t>(fill);
        const auto t = transition(0, 1);
        EXPECT_EQ(t.duration, 7);
        EXPECT_EQ(StepsOf(t, 0), (Steps{{F, 3}, {Y, 3}, {R, 1}}));
        EXPECT_EQ(StepsOf(t, 1), (Steps{{R, 5}, {RY, 2}}));
    }
}

// H = 11 leaves 11 - 6 = 5 spare seconds. Green fill spends them as green before closing, while
// red fill adds them as red after the yellow.
TEST_F(TaktsTest, GreenFillSpendsSpareTimeInGreenBeforeClosing)
{
    block()[project::kIntermediateFill] = 1;
    setExtra(1, 1, phase::kGreenExtra1, 9); // direction 2 opens with 9 s of green extra: H = 11
    const auto t = transition(0, 1);
    EXPECT_EQ(t.duration, 11);
    EXPECT_EQ(StepsOf(t, 0), (Steps{{G, 5}, {F, 3}, {Y, 3}}));
    block()[project::kIntermediateFill] = 0;
    EXPECT_EQ(StepsOf(transition(0, 1), 0), (Steps{{F, 3}, {Y, 3}, {R, 5}}));
}

// G2 + F3 + R1 = 6 with no yellow. With the tram switch on, the flashing is replaced by steady
// green. Green fill moves the 1 s of red extra into the green: G3 + F3.
TEST_F(TaktsTest, ClosingNonTransportDirectionNeverShowsYellow)
{
    DirectionRecord(block(), 0)[direction::kType] = 1; // pedestrian
    setExtra(0, 0, phase::kGreenExtra2, 2);
    setExtra(0, 0, phase::kRedExtra, 1);
    struct Case {
        const char* name;
        int fill;
        int tramSwitch;
        Steps steps;
    };
    const Case cases[] = {
        {"red fill", 0, 0, {{G, 2}, {F, 3}, {R, 1}}},
        {"red fill, tram green takt off", 0, 1, {{G, 2}, {G, 3}, {R, 1}}},
        {"green fill", 1, 0, {{G, 3}, {F, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        block()[project::kIntermediateFill] = static_cast<std::uint8_t>(c.fill);
        block()[project::kTramGreenTakt] = static_cast<std::uint8_t>(c.tramSwitch);
        const auto t = transition(0, 1);
        EXPECT_EQ(t.duration, 6);
        EXPECT_EQ(StepsOf(t, 0), c.steps);
    }
}

TEST_F(TaktsTest, OnePhaseProgramFollowsItself)
{
    // NextPhase wraps to phase 0, so the transition runs to the same phase, lasts 0 s, and the
    // cycle is just the 10 s basic time.
    program()[program::kPhaseCount] = 1;
    const auto t = transition(0, NextPhase(program(), 0));
    EXPECT_EQ(t.duration, 0);
    EXPECT_EQ(StepsOf(t, 0), (Steps{{G, 0}})) << "the single step is stored even at 0 s";
    EXPECT_EQ(StepsOf(t, 1), (Steps{{R, 0}}));
    EXPECT_EQ(CycleLength(block(), program()), 10);
}

TEST_F(TaktsTest, TemplateBytesAboveOneOpenButTakePartInNoConflict)
{
    // Without the byte of 2 the conflict would raise H to 7, as in
    // ConflictClearanceInBothFillModes.
    TemplateState(block(), 0, 0) = 2; // template 1 opens direction 1 with a byte of 2
    setConflict(0, 1, 4);
    const auto t = transition(0, 1);
    EXPECT_EQ(t.duration, 6) << "no conflict term";
    EXPECT_EQ(StepsOf(t, 0), (Steps{{F, 3}, {Y, 3}}));
}

TEST_F(TaktsTest, DurationsAbove255KeepTheirWholeSecondsInCycleAndSteps)
{
    // 250 + 3 + 3 + 10 = 266 for direction 1, and 264 + 2 for direction 2. The cycle comes to 292,
    // past what a byte holds.
    setExtra(0, 0, phase::kGreenExtra2, 250);
    setExtra(0, 0, phase::kRedExtra, 10);
    const auto t = transition(0, 1);
    EXPECT_EQ(t.duration, 266);
    EXPECT_EQ(StepsOf(t, 0), (Steps{{G, 250}, {F, 3}, {Y, 3}, {R, 10}}));
    EXPECT_EQ(StepsOf(t, 1), (Steps{{R, 264}, {RY, 2}}));
    EXPECT_EQ(CycleLength(block(), program()), 10 + 266 + 10 + 6);
}

TEST_F(TaktsTest, ForeignTemplateIndexOpensNothing)
{
    // Template 200 opens no direction, so direction 1 is red in phase 1 and stays red through the
    // 2 s transition.
    phaseRecord(0)[phase::kTemplate] = 200;
    const auto t = transition(0, 1);
    EXPECT_EQ(t.basicState[0], R);
    EXPECT_EQ(StepsOf(t, 0), (Steps{{R, 2}}));
}

// Over generated projects: because H includes every direction's own demand, each direction's
// steps add up to H, also above 255 s.
TEST(TaktsProperty, StepsAddUpToTheTransitionDuration)
{
    // A fixed seed makes every run generate the same projects, so a failing
    // project/phase/direction can be reproduced.
    std::mt19937 random(20261214);
    // Gives a value in 0..limit-1.
    auto below = [&](int limit) {
        return static_cast<int>(random() % static_cast<unsigned>(limit));
    };
    auto store = std::make_unique<ProjectStore>();
    int checked = 0;
    for (int project = 0; project < 200; ++project) {
        store->NewProject();
        auto& block = store->current().project;
        const int n = 1 + below(kMaxDirections);
        block[project::kDirectionCount] = static_cast<std::uint8_t>(n);
        for (int d = 0; d < n; ++d)
            DirectionRecord(block, d)[direction::kType] = static_cast<std::uint8_t>(below(7));
        for (std::size_t i = 0; i < 1024; ++i) {
            // A template byte is 2 one time in five, otherwise 0 or 1. A conflict flag is set one
            // time in four.
            block[project::kTemplates + i] =
                static_cast<std::uint8_t>(below(5) == 0 ? 2 : below(2));
            block[project::kConflictFlags + i] = static_cast<std::uint8_t>(below(4) == 0);
            block[project::kConflictTimes + i] = static_cast<std::uint8_t>(below(12));
        }
        block[project::kYellow] = static_cast<std::uint8_t>(below(6));
        block[project::kRedYellow] = static_cast<std::uint8_t>(below(6));
        block[project::kGreenFlashing] = static_cast<std::uint8_t>(below(6));
        block[project::kIntermediateFill] = static_cast<std::uint8_t>(below(2));
        block[project::kTramGreenTakt] = static_cast<std::uint8_t>(below(2));
        auto program = ProgramBytes(store->current().programs, 0);
        const int phases = 1 + below(kMaxPhases);
        program[program::kPhaseCount] = static_cast<std::uint8_t>(phases);
        for (int k = 0; k < phases; ++k) {
            auto record = PhaseRecord(program, k);
            record[phase::kTemplate] = static_cast<std::uint8_t>(below(kMaxTemplates));
            // Each extra is nonzero one time in three, and rarely 250, which pushes transitions
            // above 255 s.
            for (std::size_t e = phase::kExtras; e < phase::kRequest1; ++e)
                record[e] = static_cast<std::uint8_t>(
                    below(3) == 0 ? (below(20) == 0 ? 250 : below(15)) : 0);
        }
        for (int a = 0; a < phases; ++a) {
            const auto t = ComputeTransition(block, program, a, NextPhase(program, a));
            ++checked;
            for (int d = 0; d < n; ++d) {
                int sum = 0;
                for (const auto& step : t.steps[d])
                    sum += step.seconds;
                ASSERT_EQ(sum, t.duration)
                    << "project " << project << ", phase " << a << ", direction " << d;
            }
        }
    }
    // Guards against the loops checking too few transitions to mean anything.
    EXPECT_GT(checked, 1000);
}
