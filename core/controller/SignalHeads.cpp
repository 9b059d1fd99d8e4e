#include "controller/SignalHeads.h"

// lib
#include "controller/StateView.h"
#include "editor/Takts.h"
#include "params/DirectionRules.h"
#include "params/DirectionSlots.h"

// Std
#include <array>

using namespace layout;

namespace heads {

namespace {

// The three channel texts, one character per output group: '1' lit.
using Channels = std::array<std::string, 3>;

bool OutputLit(const Channels& channels, ConstBytes record, Output output)
{
    const std::size_t at = OutputBytesOf(output).group;
    const int group = record[at + direction::kGroup];
    const int colour = record[at + direction::kColour];
    if (group < 1 || colour > kColourGreen)
        return false;
    const std::string& channel = channels[static_cast<std::size_t>(colour)];
    return static_cast<std::size_t>(group) <= channel.size()
           && channel[static_cast<std::size_t>(group - 1)] == '1';
}

HeadReading ReadHead(const Channels& channels, ConstBytes record)
{
    static constexpr std::array<HeadLamp, kLampSlots> kLampOfSlot = {kRedLit, kYellowLit,
                                                                     kGreenLit};
    HeadReading head;
    head.type = record[direction::kType];
    const DirectionSlots& typeSlots = SlotsOfType(head.type);
    for (int slot = 0; slot < kLampSlots; ++slot) {
        // The pedestrian signal's yellow output tells a waiting pedestrian, not the signal.
        if (typeSlots.waitingIndicator && static_cast<LampSlot>(slot) == LampSlot::Yellow)
            continue;
        int lit = 0;
        const auto outputs = SlotOutputs(typeSlots, static_cast<LampSlot>(slot));
        for (const Output output : outputs)
            lit += OutputLit(channels, record, output) ? 1 : 0;
        if (lit == 0)
            continue;
        if (lit != static_cast<int>(outputs.size()))
            head.disagrees = true;
        head.lamps |= typeSlots.arrow ? kGreenLit : kLampOfSlot[static_cast<std::size_t>(slot)];
    }
    if ((head.lamps & kGreenLit) && (head.lamps & (kRedLit | kYellowLit)))
        head.disagrees = true;
    return head;
}

} // namespace

std::vector<HeadReading> ReadHeads(const ProjectBlock& block, const AnswerMap& lines)
{
    Channels channels;
    for (std::size_t c = 0; c < channels.size(); ++c)
        channels[c] = lines.value(state::kChannelKeys[c]);
    const int directions = DirectionCount(block);
    std::vector<HeadReading> heads;
    heads.reserve(static_cast<std::size_t>(std::max(directions, 0)));
    for (int d = 0; d < directions; ++d)
        heads.push_back(ReadHead(channels, DirectionRecord(block, d)));
    return heads;
}

std::uint8_t ShownState(std::uint8_t lamps)
{
    switch (lamps) {
    case kRedLit:
        return kStateRed;
    case kYellowLit:
        return kStateYellow;
    case kGreenLit:
        return kStateGreen;
    case kRedLit | kYellowLit:
        return kStateRedYellow;
    default:
        return kStateNone;
    }
}

} // namespace heads
