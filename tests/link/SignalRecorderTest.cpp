// The signal recorder keeps ten minutes of polls and how long each direction and phase has run.

// lib
#include "controller/SignalRecorder.h"
#include "editor/Takts.h"

// Std
#include <gtest/gtest.h>

using namespace heads;

namespace {

RecordedPoll Poll(std::int64_t ms, int phase, std::vector<std::uint8_t> states, int ring = 1)
{
    return {ms, ring, 1, phase, std::move(states)};
}

} // namespace

TEST(SignalRecorderTest, EachDirectionAndThePhaseCountFromTheirLastObservedChange)
{
    SignalRecorder recorder;
    EXPECT_EQ(recorder.StateSince(1, 0), std::nullopt);
    recorder.Add(Poll(1000, 1, {kStateGreen, kStateRed}));
    recorder.Add(Poll(2000, 1, {kStateGreen, kStateRed}));
    recorder.Add(Poll(3000, 1, {kStateYellow, kStateRed}));
    recorder.Add(Poll(4000, 2, {kStateRed, kStateRed}));
    EXPECT_EQ(recorder.StateSince(1, 0), 4000);
    EXPECT_EQ(recorder.StateSince(1, 1), 1000);
    EXPECT_EQ(recorder.PhaseSince(1), 4000);
    EXPECT_EQ(recorder.StateSince(2, 0), std::nullopt); // another ring was not polled

    // After a poll without an answer nothing is known of what happened meanwhile.
    recorder.AddGap(5000);
    EXPECT_EQ(recorder.StateSince(1, 1), std::nullopt);
    EXPECT_EQ(recorder.PhaseSince(1), std::nullopt);
    recorder.Add(Poll(6000, 2, {kStateRed, kStateRed}));
    EXPECT_EQ(recorder.StateSince(1, 1), 6000);
    EXPECT_EQ(recorder.PhaseSince(1), 6000);
}

TEST(SignalRecorderTest, KeepsTenMinutesAndStartsOverWhenTheClockGoesBack)
{
    SignalRecorder recorder;
    for (std::int64_t s = 0; s <= 700; ++s)
        recorder.Add(Poll(s * 1000, 1, {kStateRed}));
    ASSERT_FALSE(recorder.polls().empty());
    EXPECT_EQ(recorder.polls().front().ms, 100'000);
    EXPECT_EQ(recorder.polls().back().ms, 700'000);

    recorder.Add(Poll(50'000, 1, {kStateGreen}));
    EXPECT_EQ(recorder.polls().size(), 1u);
    EXPECT_EQ(recorder.StateSince(1, 0), 50'000);
}

TEST(SignalRecorderTest, CsvHasALinePerDirectionOfEveryAnsweredPoll)
{
    SignalRecorder recorder;
    // 2024-03-01 08:00:00 as milliseconds since 1970.
    const std::int64_t morning = 1'709'280'000'000;
    recorder.Add(Poll(morning, 1, {kStateGreen, kStateRedYellow}, 2));
    recorder.AddGap(morning + 400);
    recorder.Add(Poll(morning + 1400, 2, {kStateNone, kStateYellow}, 2));
    EXPECT_EQ(recorder.Csv(), "time,ring,direction,state\n"
                              "2024-03-01 08:00:00.000,2,1,зелёный\n"
                              "2024-03-01 08:00:00.000,2,2,красный с жёлтым\n"
                              "2024-03-01 08:00:01.400,2,1,погашен\n"
                              "2024-03-01 08:00:01.400,2,2,жёлтый\n");
}
