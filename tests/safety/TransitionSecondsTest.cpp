// A transition with a step over 255 s: the cycle length, the takts, the diagram and the emulator
// tell the same seconds, and the verification refuses the project.

// lib
#include "editor/DiagramLayout.h"
#include "editor/Takts.h"
#include "machine/ProgramTimeline.h"
#include "model/ProjectStore.h"
#include "safety/Verifier.h"

// Std
#include <gtest/gtest.h>

using namespace layout;

namespace {

// A new project's two approaches conflicting with 5 s both ways; phase 1 (approach 1) 30 s,
// phase 2 (approach 2) 25 s with a green extra 2 of 250 s, approach 1 a green extra 1 of 1 s in
// phase 1. Transition 1 → 2 lasts 3 + 5 = 8 s, transition 2 → 1 lasts 250 + 3 + 1 + 5 = 259 s:
// approach 1 waits in red 256 s, then red with yellow 2 s and green 1 s. Cycle 322 s.
class TransitionSecondsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.NewProject();
        auto& block = store.current().project;
        for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}}) {
            ConflictFlag(block, from, to) = 1;
            ConflictTime(block, from, to) = 5;
        }
        WriteU16(phase(0), phase::kBasicTime, 30);
        WriteU16(phase(1), phase::kBasicTime, 25);
        ExtraTimes(phase(1), 1)[phase::kGreenExtra2] = 250;
        ExtraTimes(phase(0), 0)[phase::kGreenExtra1] = 1;
    }

    Bytes phase(int k) { return PhaseRecord(store.selectedProgramBytes(), k); }
    const ProjectBlock& block() const { return store.current().project; }
    ConstBytes program() const { return store.selectedProgramBytes(); }

    ProjectStore store;
};

} // namespace

TEST_F(TransitionSecondsTest, EveryViewTellsTheWholeSecondsOfTheLongStep)
{
    const Transition back = ComputeTransition(block(), program(), 1, 0);
    DiagramState state;
    const DiagramLayout diagram = DiagramLayout::Build(block(), program(), state);
    const ProgramTimeline timeline(block(), program());
    int redBar = 0;
    for (const DiagramBar& bar : diagram.bars())
        if (bar.phase == 1 && bar.direction == 0 && bar.segment == 1)
            redBar = bar.seconds;
    const auto pixels = [](int seconds) { return int(seconds * diagram::kPixelsPerSecond); };
    // Second 63 + 250 of the cycle: approach 2 in its green extra, approach 1 still in red.
    const SignalMoment approach1 = timeline.At(63 + 250).directions[0];
    const struct {
        const char* view;
        int actual;
        int expected;
    } cases[] = {
        {"cycle length", CycleLength(block(), program()), 322},
        {"takts: transition 2 → 1", back.duration, 259},
        {"takts: approach 1's red step", back.steps[0][0].seconds, 256},
        {"diagram: phase 2's column", diagram.columns()[1].rect.width, pixels(25 + 259)},
        {"diagram: approach 1's red bar", redBar, 256},
        {"emulator: cycle", timeline.cycle(), 322},
        {"emulator: approach 1's state", approach1.state, kStateRed},
        {"emulator: approach 1's seconds in red", approach1.secondsInState, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.view;
}

TEST_F(TransitionSecondsTest, TheVerificationRefusesAStepTheControllerCannotStore)
{
    const auto findings = VerifyProject(store);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(HasErrors(findings));
    EXPECT_EQ(FindingKindName(findings[0].kind), std::string("long_transition_step"));
    EXPECT_EQ(FindingText(findings[0]), "Ошибка: кольцо 1, программа 1, фаза 2, секунда 63: шаг "
                                        "пром. такта направления 1 длится 256 с, а ДК хранит шаг "
                                        "не больше 255 с");
}
