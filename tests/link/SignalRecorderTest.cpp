// The signal recorder keeps ten minutes of polls and how long each direction and phase has run.

// lib
#include "controller/SignalRecorder.h"
#include "controller/SignalHeads.h"
#include "editor/Takts.h"

// Std
#include <gtest/gtest.h>
#include <tuple>

using namespace heads;

namespace {

// Builds a poll at `ms` whose third field is always 1 and whose ring defaults to 1, with one state
// per direction in order.
RecordedPoll Poll(std::int64_t ms, int phase, std::vector<std::uint8_t> states, int ring = 1)
{
    return {ms, ring, 1, phase, std::move(states)};
}

} // namespace

TEST(SignalRecorderTest, EachDirectionAndThePhaseCountFromTheirLastObservedChange)
{
    SignalRecorder recorder;
    // No poll has been added yet, so even ring 1 has no known start.
    EXPECT_EQ(recorder.StateSince(1, 0), std::nullopt);
    recorder.Add(Poll(1000, 1, {kStateGreen, kStateRed}));
    recorder.Add(Poll(2000, 1, {kStateGreen, kStateRed}));
    recorder.Add(Poll(3000, 1, {kStateYellow, kStateRed}));
    recorder.Add(Poll(4000, 2, {kStateRed, kStateRed}));
    // Direction 0 went from yellow to red at 4000, so its state counts from there; direction 1 has
    // been red since the first poll at 1000.
    EXPECT_EQ(recorder.StateSince(1, 0), 4000);
    EXPECT_EQ(recorder.StateSince(1, 1), 1000);
    // The phase number changed from 1 to 2 at 4000.
    EXPECT_EQ(recorder.PhaseSince(1), 4000);
    EXPECT_EQ(recorder.StateSince(2, 0), std::nullopt); // another ring was not polled

    // After a poll without an answer nothing is known of what happened meanwhile.
    recorder.AddGap(5000);
    // The gap breaks every count, including direction 1's red, which has not changed.
    EXPECT_EQ(recorder.StateSince(1, 1), std::nullopt);
    EXPECT_EQ(recorder.PhaseSince(1), std::nullopt);
    // The first answer after the gap restarts the counts at 6000, although direction 1 is red as
    // before.
    recorder.Add(Poll(6000, 2, {kStateRed, kStateRed}));
    EXPECT_EQ(recorder.StateSince(1, 1), 6000);
    EXPECT_EQ(recorder.PhaseSince(1), 6000);
}

TEST(SignalRecorderTest, KeepsTenMinutesAndStartsOverWhenTheClockGoesBack)
{
    SignalRecorder recorder;
    // Adds 701 polls, one per second from 0 to 700 s.
    for (std::int64_t s = 0; s <= 700; ++s)
        recorder.Add(Poll(s * 1000, 1, {kStateRed}));
    ASSERT_FALSE(recorder.polls().empty());
    // Only the last ten minutes remain: 700 000 − 600 000 gives 100 000, and the poll at exactly
    // that moment is kept.
    EXPECT_EQ(recorder.polls().front().ms, 100'000);
    EXPECT_EQ(recorder.polls().back().ms, 700'000);

    // A poll earlier than the newest one throws the whole record away and leaves only itself.
    recorder.Add(Poll(50'000, 1, {kStateGreen}));
    EXPECT_EQ(recorder.polls().size(), 1u);
    EXPECT_EQ(recorder.StateSince(1, 0), 50'000);
}

TEST(SignalRecorderTest, EveryLampCombinationIsNamedAsSeenAndGreenWithRedOrYellowIsDangerous)
{
    struct Case {
        std::uint8_t lamps;
        const char* name;
        bool dangerous;
    };
    // All eight combinations of the three lamps; green together with red or yellow is the
    // dangerous case.
    const Case cases[] = {
        {0, "погашен", false},
        {kRedLit, "красный", false},
        {kYellowLit, "жёлтый", false},
        {kGreenLit, "зелёный", false},
        {kRedLit | kYellowLit, "красный с жёлтым", false},
        {kRedLit | kGreenLit, "красный+зелёный", true},
        {kYellowLit | kGreenLit, "жёлтый+зелёный", true},
        {kRedLit | kYellowLit | kGreenLit, "красный+жёлтый+зелёный", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StateName(SeenState(c.lamps)), c.name);
        EXPECT_EQ(IsDangerous(SeenState(c.lamps)), c.dangerous);
    }
    // No data has its own name and is never dangerous.
    EXPECT_EQ(StateName(kNoData), "нет данных");
    EXPECT_FALSE(IsDangerous(kNoData));
}

// One line per stretch, by the controller's clock, with the PC's beside it: a combination is
// written as it was lit, a stretch without answers as such, and the program's seconds where a
// program ran.
TEST(SignalRecorderTest, CsvHasALinePerStretchOfEachDirection)
{
    SignalRecorder recorder;
    // 2024-03-01 08:00:00 as milliseconds since 1970; the PC is a day and 10 s ahead.
    const std::int64_t morning = 1'709'280'000'000;
    // 86 400 000 ms for the day plus 10 000 ms for the 10 s.
    const std::int64_t pcAhead = 86'410'000;
    const std::uint8_t redGreen = SeenState(kRedLit | kGreenLit);
    const auto add = [&](std::int64_t ms, int phase, std::vector<std::uint8_t> states, int ring) {
        // A poll in phase 0 gets 0 in the third field, so its stretches get no planned seconds.
        recorder.Add({morning + ms, ring, phase == 0 ? 0 : 1, phase, std::move(states),
                      morning + ms + pcAhead});
    };
    add(0, 1, {kStateGreen, kStateRed}, 2);
    add(400, 1, {kStateGreen, kStateRed}, 2);
    // Red and green together ends direction 1's green after 0.8 s; direction 2 stays red until the
    // gap at 1.6 s.
    add(800, 1, {redGreen, kStateRed}, 2);
    add(1200, 1, {redGreen, kStateRed}, 2);
    // From 1600 to the next answer at 24 000 is 22.4 s of no data for each direction, with no PC
    // time.
    recorder.AddGap(morning + 1600);
    add(24'000, 0, {kStateYellow, kStateNone}, 2);
    // The last stretch has no later poll to end it, so it is written with 0.0 seconds.
    add(24'400, 2, {kStateYellow, kStateGreen}, 2);

    std::vector<std::tuple<int, int, int, std::uint8_t>> asked;
    // Asked for green, red, and direction 2's later green; the yellow stretch that began in phase
    // 0 and the red-with-green stretch are never asked.
    const PlannedSeconds planned = [&](int ring, int program, int phase, int direction,
                                       std::uint8_t state) -> std::optional<int> {
        asked.emplace_back(ring, program, phase, direction);
        if (state == kStateGreen)
            return 12;
        return std::nullopt;
    };
    EXPECT_EQ(recorder.Csv(planned),
              "ring,direction,state,start,seconds,planned_seconds,dangerous,pc_start\n"
              "2,1,зелёный,2024-03-01 08:00:00.000,0.8,12,,2024-03-02 08:00:10.000\n"
              "2,2,красный,2024-03-01 08:00:00.000,1.6,,,2024-03-02 08:00:10.000\n"
              "2,1,красный+зелёный,2024-03-01 08:00:00.800,0.8,,да,2024-03-02 08:00:10.800\n"
              "2,1,нет данных,2024-03-01 08:00:01.600,22.4,,,\n"
              "2,2,нет данных,2024-03-01 08:00:01.600,22.4,,,\n"
              "2,1,жёлтый,2024-03-01 08:00:24.000,0.4,,,2024-03-02 08:00:34.000\n"
              "2,2,погашен,2024-03-01 08:00:24.000,0.4,,,2024-03-02 08:00:34.000\n"
              "2,2,зелёный,2024-03-01 08:00:24.400,0.0,12,,2024-03-02 08:00:34.400\n");
    // Asked only where a program ran and a signal state was seen.
    EXPECT_EQ(asked.size(), 3u);
}

TEST(SignalRecorderTest, RunsGoOnAcrossOtherRingsAndEndAtAGap)
{
    SignalRecorder recorder;
    recorder.Add({1000, 1, 1, 1, {kStateGreen}});
    // A poll of ring 2 does not end ring 1's run, so ring 1's green goes on from 1000 until the
    // gap at 3000.
    recorder.Add({1500, 2, 1, 1, {kStateRed, kStateRed}});
    recorder.Add({2000, 1, 1, 1, {kStateGreen}});
    recorder.AddGap(3000);
    // The no-data run of ring 1 ends at 4000, the next poll of any ring.
    recorder.Add({4000, 2, 1, 1, {kStateRed, kStateRed}});
    EXPECT_EQ(recorder.Runs(1), (std::vector<StateRun>{{0, kStateGreen, 1000, 3000, 0, 1, 1},
                                                       {0, kNoData, 3000, 4000, 0, 0, 0}}));
    EXPECT_EQ(recorder.Rings(), (std::vector<int>{1, 2}));
}
