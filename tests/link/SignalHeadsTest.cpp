// The signal heads read back from the lamp outputs: whatever the emulator's lamps light, the
// heads show those lamps again, and outputs that contradict each other mark their head.

// lib
#include "controller/SignalHeads.h"
#include "editor/Takts.h"
#include "machine/LampOutputs.h"
#include "model/DirectionTypes.h"
#include "model/ProjectStore.h"
#include "params/DirectionSlots.h"

// Std
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace layout;
using namespace heads;

namespace {

// A new project whose direction 1 is of `type`, each of its outputs (and its tram signal's lower
// signal) on a group of its own in the colour of its slot.
std::unique_ptr<ProjectStore> OneDirection(std::uint8_t type)
{
    auto store = std::make_unique<ProjectStore>();
    store->NewProject();
    ProjectBlock& block = store->current().project;
    block[project::kDirectionCount] = 1;
    auto record = DirectionRecord(block, 0);
    record[direction::kType] = type;
    const std::size_t outputs[] = {direction::kRed1,    direction::kRed2,   direction::kYellow1,
                                   direction::kYellow2, direction::kGreen1, direction::kGreen2};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        record[outputs[i] + direction::kGroup] = static_cast<std::uint8_t>(i + 1);
        record[outputs[i] + direction::kColour] = static_cast<std::uint8_t>(i / 2);
    }
    auto lower = TramLowerSignalRecord(block, 0);
    lower[tramlow::kOutput1] = 7;
    lower[tramlow::kOutput1 + direction::kColour] = kColourGreen;
    lower[tramlow::kOutput2Group] = 8;
    return store;
}

AnswerMap LinesOf(const LampOutputs& outputs)
{
    const char* const keys[] = {"RED_CHANNEL", "YEL_CHANNEL", "GREEN_CHANNEL"};
    AnswerMap lines;
    for (std::size_t colour = 0; colour < 3; ++colour) {
        std::string channel;
        for (int g = 0; g < 8; ++g)
            channel += outputs[static_cast<std::size_t>(g)][colour] ? '1' : '0';
        lines.set(keys[colour], channel);
    }
    return lines;
}

AnswerMap Lines(const char* red, const char* yellow, const char* green)
{
    AnswerMap lines;
    lines.set("RED_CHANNEL", red);
    lines.set("YEL_CHANNEL", yellow);
    lines.set("GREEN_CHANNEL", green);
    return lines;
}

} // namespace

TEST(SignalHeadsTest, EveryTypeShowsTheLampsItsOutputsWereLitFor)
{
    using namespace direction_type;
    const std::uint8_t shown[] = {
        kRedLamp, kYellowLamp, kGreenLamp | kMayGo, kRedLamp | kYellowLamp, kMayGo, 0};
    for (std::uint8_t type = 0; type < kCount; ++type) {
        const auto store = OneDirection(type);
        const ProjectBlock& block = store->current().project;
        const DirectionSlots& typeSlots = SlotsOfType(type);
        for (const std::uint8_t lamps : shown) {
            RingLamps ring;
            ring.directions[0] = lamps;
            LampOutputs outputs{};
            LightRing(block, ring, outputs);
            std::uint8_t expected = 0;
            if (typeSlots.arrow)
                expected = (lamps & kGreenLamp) ? kGreenLit : 0;
            else
                expected =
                    lamps & (kRedLit | kGreenLit | (typeSlots.waitingIndicator ? 0 : kYellowLit));
            const auto heads = ReadHeads(block, LinesOf(outputs));
            ASSERT_EQ(heads.size(), 1u);
            EXPECT_EQ(heads[0], (HeadReading{type, expected, false}))
                << "type " << int(type) << " lamps " << int(lamps);
        }
    }
}

TEST(SignalHeadsTest, OutputsThatContradictEachOtherMarkTheirHead)
{
    using namespace direction_type;
    struct Case {
        std::uint8_t type;
        const char* red;
        const char* yellow;
        const char* green;
        std::uint8_t lamps;
        bool disagrees;
    };
    // Groups 1, 2: red outputs; 3, 4: yellow; 5, 6: green.
    const Case cases[] = {
        {kTransport, "100000", "000000", "000010", kRedLit | kGreenLit, true},
        {kTransport, "000000", "001000", "000010", kYellowLit | kGreenLit, true},
        {kTransport, "100000", "001000", "000000", kRedLit | kYellowLit, false},
        {kPedestrian, "100000", "000000", "000010", kRedLit | kGreenLit, true},
        {kPedestrian, "100000", "001000", "000000", kRedLit, false}, // a pedestrian waits
        {kTramLeft, "100000", "000000", "000000", kGreenLit, true}, // one arrow output of two
        {kTramLeft, "110000", "000000", "000000", kGreenLit, false},
        {kTransport, "1", "", "", kRedLit, false}, // groups beyond the answer are dark
    };
    for (const Case& c : cases) {
        const auto store = OneDirection(c.type);
        const auto heads = ReadHeads(store->current().project, Lines(c.red, c.yellow, c.green));
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0], (HeadReading{c.type, c.lamps, c.disagrees}))
            << int(c.type) << ' ' << c.red << ' ' << c.yellow << ' ' << c.green;
    }
}

TEST(SignalHeadsTest, ALampLitFromAnOutputOfAnotherDirectionTooMarksItsHead)
{
    using namespace direction_type;
    // Direction 2 is a second head of direction 1's green (groups 5 and 6), with red outputs of
    // its own on groups 7 and 8 and yellow ones on 9 and 10.
    const auto store = OneDirection(kTransport);
    ProjectBlock& block = store->current().project;
    block[project::kDirectionCount] = 2;
    const auto first = DirectionRecord(block, 0);
    const auto second = DirectionRecord(block, 1);
    std::copy(first.begin(), first.end(), second.begin());
    second[direction::kRed1 + direction::kGroup] = 7;
    second[direction::kRed2 + direction::kGroup] = 8;
    second[direction::kYellow1 + direction::kGroup] = 9;
    second[direction::kYellow2 + direction::kGroup] = 10;
    struct Case {
        const char* red;
        const char* green;
        std::uint8_t lamps;
        bool disagrees; // both heads
    };
    const Case cases[] = {
        {"1100001100", "", kRedLit, false}, // the shared outputs are dark
        {"", "0000110000", kGreenLit, true},
    };
    for (const Case& c : cases) {
        const auto heads = ReadHeads(block, Lines(c.red, "", c.green));
        ASSERT_EQ(heads.size(), 2u);
        for (const HeadReading& head : heads)
            EXPECT_EQ(head, (HeadReading{kTransport, c.lamps, c.disagrees})) << c.red << c.green;
    }

    // Both outputs of one lamp on one group are still the direction's own.
    const auto single = OneDirection(kTransport);
    auto record = DirectionRecord(single->current().project, 0);
    record[direction::kRed2 + direction::kGroup] = 1;
    const auto heads = ReadHeads(single->current().project, Lines("1", "", ""));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0], (HeadReading{kTransport, kRedLit, false}));
}

TEST(SignalHeadsTest, LampsNameTheStatesTheDiagramDraws)
{
    EXPECT_EQ(ShownState(kRedLit), kStateRed);
    EXPECT_EQ(ShownState(kYellowLit), kStateYellow);
    EXPECT_EQ(ShownState(kGreenLit), kStateGreen);
    EXPECT_EQ(ShownState(kRedLit | kYellowLit), kStateRedYellow);
    EXPECT_EQ(ShownState(0), kStateNone);
    EXPECT_EQ(ShownState(kRedLit | kGreenLit), kStateNone);
}
