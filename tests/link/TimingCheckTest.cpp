// Observed against planned: the phases seen in the polls of a ring against its program's takts.

// lib
#include "controller/TimingCheck.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectStore.h"

// Std
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace heads;

namespace {

// The new project's program 1: phases 1 and 2 of 10 s, each with a transition of 6 s.
class TimingCheckTest : public ::testing::Test {
protected:
    TimingCheckTest() { store.NewProject(); }

    // Polls of ring 1 running program 1, one a second from second `from`, the phase of each
    // second given by `phases` ({phase, seconds} in order).
    std::deque<RecordedPoll> Seen(std::int64_t from,
                                  std::initializer_list<std::pair<int, int>> phases) const
    {
        std::deque<RecordedPoll> polls;
        std::int64_t second = from;
        for (const auto& [phase, seconds] : phases)
            for (int s = 0; s < seconds; ++s)
                polls.push_back({second++ * 1000, 1, 1, phase, {kStateRed}});
        return polls;
    }
    // Polls of ring 1 running program 1, one a second from second 0: for each second the phase
    // and what directions 1 and 2 showed (G green, N dark, Y yellow, R red, A red with yellow).
    static std::deque<RecordedPoll> Shown(const std::string& phases, const std::string& first,
                                          const std::string& second)
    {
        const auto state = [](char shown) -> std::uint8_t {
            switch (shown) {
            case 'G':
                return kStateGreen;
            case 'Y':
                return kStateYellow;
            case 'R':
                return kStateRed;
            case 'A':
                return kStateRedYellow;
            default:
                return kStateNone;
            }
        };
        std::deque<RecordedPoll> polls;
        for (std::size_t s = 0; s < phases.size(); ++s)
            polls.push_back({std::int64_t(s) * 1000,
                             1,
                             1,
                             phases[s] - '0',
                             {state(first[s]), state(second[s])}});
        return polls;
    }
    TimingCheck Check(const std::deque<RecordedPoll>& polls) const
    {
        return CheckTiming(polls, 1, store.current().project, store.current().programs);
    }

    ProjectStore store;
};

} // namespace

TEST_F(TimingCheckTest, StepsWithinASecondOfTheProgramMatchIt)
{
    // Seen from the middle of phase 1: its first step is not timed, the later ones are.
    const auto check = Check(Seen(5, {{1, 11}, {2, 16}, {1, 17}, {2, 15}, {1, 3}}));
    EXPECT_EQ(check.stepsTimed, 3);
    EXPECT_TRUE(check.deviations.empty());
    EXPECT_EQ(TimingSummary(check), "соответствует проекту");
    EXPECT_EQ(TimingSummary(Check(Seen(0, {{1, 10}}))), ""); // nothing whole seen yet
}

TEST_F(TimingCheckTest, StepsMoreThanASecondOffAreCountedAndTheFurthestNamed)
{
    const auto check = Check(Seen(0, {{1, 3}, {2, 18}, {1, 13}, {2, 16}, {1, 2}}));
    ASSERT_EQ(check.deviations.size(), 2u);
    EXPECT_EQ(check.deviations[0], (Deviation{.kind = Deviation::Kind::Longer,
                                              .ms = 21'000,
                                              .program = 1,
                                              .phase = 2,
                                              .seenSeconds = 18,
                                              .plannedSeconds = 16}));
    EXPECT_EQ(check.deviations[1].kind, Deviation::Kind::Shorter);
    EXPECT_EQ(check.deviations[1].seenSeconds, 13);
    EXPECT_EQ(TimingSummary(check),
              "отклонений от проекта: 2, наибольшее: фаза 1 шла 13 с вместо 16 с");
}

TEST_F(TimingCheckTest, APhaseOrderTheProgramLacksIsNamedFirst)
{
    InsertPhase(ProgramBytes(store.current().programs, 0), 1); // phases 1, 2, 3
    const auto check = Check(Seen(0, {{1, 3}, {2, 19}, {1, 16}, {2, 5}}));
    ASSERT_EQ(check.deviations.size(), 1u);
    EXPECT_EQ(check.deviations[0], (Deviation{.kind = Deviation::Kind::Order,
                                              .ms = 22'000,
                                              .program = 1,
                                              .phase = 2,
                                              .next = 1,
                                              .plannedNext = 3}));
    EXPECT_EQ(TimingSummary(check),
              "отклонений от проекта: 1, наибольшее: после фазы 2 фаза 1, в программе 1 фаза 3");
}

TEST_F(TimingCheckTest, ChangesSeenAcrossAGapOrLateAreNotTimed)
{
    auto polls = Seen(0, {{1, 3}, {2, 10}});
    polls.push_back({13'000, 1, 0, 0, {}}); // no answer
    for (const auto& poll : Seen(14, {{2, 2}, {1, 30}}))
        polls.push_back(poll);
    // Two seconds between polls: the change is seen too late to time the phase it ends.
    polls.push_back({47'000, 1, 1, 2, {kStateRed}});
    polls.push_back({48'000, 1, 1, 2, {kStateRed}});
    const auto check = Check(polls);
    EXPECT_EQ(check.stepsTimed, 0);
    EXPECT_TRUE(check.deviations.empty());
}

// Program 1 as the controller runs it: phase 1 in seconds 0..15 (direction 1 green, flashing
// from second 10 and yellow from 13; direction 2 red, red with yellow from 14), phase 2 in
// 16..31 the other way round. Seen from second 4 for two cycles and the first second of a third.
const std::string kPhases = "11111111111111112222222222222222111111111111111122222222222222221";
const std::string kFirst = "GGGGGGGGGGGNGYYYRRRRRRRRRRRRRRAAGGGGGGGGGGGNGYYYRRRRRRRRRRRRRRAAG";
const std::string kSecond = "RRRRRRRRRRRRRRAAGGGGGGGGGGGNGYYYRRRRRRRRRRRRRRAAGGGGGGGGGGGNGYYYR";

TEST_F(TimingCheckTest, EachTransitionStepMoreThanASecondOffIsMarkedAndTheFurthestNamed)
{
    // The second cycle's phase 1 (seconds 32..47) of direction 1 replaced; a deviation, when
    // there is one, is of direction 1 in phase 1, against a step of 3 s.
    const struct {
        const char* name;
        const char* firstInPhase1;
        std::uint8_t state; // of the step that deviates; kStateNone: none does
        int seenSeconds;
        std::int64_t ms; // when the step was seen to end
        const char* summary;
    } cases[] = {
        {"as planned", "GGGGGGGGGGGNGYYY", kStateNone, 0, 0, "соответствует проекту"},
        {"yellow a second longer", "GGGGGGGGGGNGYYYY", kStateNone, 0, 0, "соответствует проекту"},
        {"yellow 5 s", "GGGGGGGGGNGYYYYY", kStateYellow, 5, 48'000,
         "отклонений от проекта: 1, наибольшее: фаза 1, направление 1: жёлтый шёл 5 с вместо 3 с"},
        {"yellow 1 s", "GGGGGGGGGGGGGNGY", kStateYellow, 1, 48'000,
         "отклонений от проекта: 1, наибольшее: фаза 1, направление 1: жёлтый шёл 1 с вместо 3 с"},
        {"flashing 5 s", "GGGGGGGGGNGNGYYY", kStateFlashingGreen, 5, 45'000,
         "отклонений от проекта: 1, наибольшее: фаза 1, направление 1: зелёный мигающий шёл 5 с "
         "вместо 3 с"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = kFirst.substr(0, 32) + c.firstInPhase1 + kFirst.substr(48);
        ASSERT_EQ(first.size(), kPhases.size());
        auto polls = Shown(kPhases, first, kSecond);
        polls.erase(polls.begin(), polls.begin() + 4);
        const auto check = Check(polls);
        EXPECT_EQ(check.stepsTimed, 3);
        // In each of the three phases seen whole, the two steps of the direction that loses its
        // green and the one of the direction that gains it (its red goes on from the basic takt).
        EXPECT_EQ(check.transitionStepsTimed, 9);
        std::vector<Deviation> expected;
        if (c.state != kStateNone)
            expected.push_back(
                {.kind = c.seenSeconds > 3 ? Deviation::Kind::Longer : Deviation::Kind::Shorter,
                 .ms = c.ms,
                 .program = 1,
                 .phase = 1,
                 .direction = 1,
                 .state = c.state,
                 .seenSeconds = c.seenSeconds,
                 .plannedSeconds = 3});
        EXPECT_EQ(check.deviations, expected);
        EXPECT_EQ(TimingSummary(check), c.summary);
    }
}

// What the program plans for a stretch that begins in a phase: its green from the phase's start,
// nothing for a state the direction does not turn to in that phase.
TEST_F(TimingCheckTest, APlannedStretchRunsFromWhereThePhaseTurnsTheDirectionToIt)
{
    const CycleStates cycle(store.current().project, ProgramBytes(store.current().programs, 0));
    struct Case {
        int phase;
        int direction;
        std::uint8_t state;
        std::optional<int> seconds;
    };
    const Case cases[] = {
        {1, 0, kStateGreen, 10},           {2, 1, kStateGreen, 10},
        {2, 0, kStateGreen, std::nullopt}, {1, 0, kStateRedYellow, std::nullopt},
        {1, 2, kStateGreen, std::nullopt}, {3, 0, kStateGreen, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << ' ' << c.direction << ' ' << int(c.state));
        EXPECT_EQ(PlannedStretch(cycle, c.phase, c.direction, c.state), c.seconds);
    }
}
