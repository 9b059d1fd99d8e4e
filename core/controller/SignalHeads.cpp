#include "controller/SignalHeads.h"

// lib
#include "controller/StateView.h"
#include "editor/Takts.h"
#include "params/DirectionRules.h"
#include "params/DirectionSlots.h"

// Std
#include <array>
#include <bitset>
#include <optional>

using namespace layout;

namespace heads {

namespace {

constexpr std::size_t kColours = kColourGreen + 1;
constexpr std::size_t kGroups = 256; // a group byte's values

// The three channel texts, one character per output group: '1' lit.
using Channels = std::array<std::string, kColours>;

// A lamp output of the controller: its group (from 1) and colour.
struct GroupColour {
    int group = 0;
    int colour = 0;
    [[nodiscard]] std::size_t index() const
    {
        return static_cast<std::size_t>(group) * kColours + static_cast<std::size_t>(colour);
    }
};

// The output a direction record assigns, or none when the record leaves it unassigned.
std::optional<GroupColour> AssignedOutput(ConstBytes record, Output output)
{
    const std::size_t at = OutputBytesOf(output).group;
    const int group = record[at + direction::kGroup];
    const int colour = record[at + direction::kColour];
    if (group < 1 || colour > kColourGreen)
        return std::nullopt;
    return GroupColour{group, colour};
}

bool OutputLit(const Channels& channels, GroupColour output)
{
    const std::string& channel = channels[static_cast<std::size_t>(output.colour)];
    return static_cast<std::size_t>(output.group) <= channel.size()
           && channel[static_cast<std::size_t>(output.group - 1)] == '1';
}

// Calls `visit` with each output that lights a lamp of the direction's head.
template <typename Visit>
void ForEachLampOutput(ConstBytes record, Visit visit)
{
    const DirectionSlots& typeSlots = SlotsOfType(record[direction::kType]);
    for (int slot = 0; slot < kLampSlots; ++slot) {
        const auto lamp = static_cast<LampSlot>(slot);
        // The pedestrian signal's yellow output tells a waiting pedestrian, not the signal.
        if (typeSlots.waitingIndicator && lamp == LampSlot::Yellow)
            continue;
        for (int n = 0; n < typeSlots.outputs[static_cast<std::size_t>(slot)]; ++n)
            visit(lamp, AssignedOutput(record, SlotOutput(lamp, n)));
    }
}

// Which outputs the records of more than one direction assign: a lamp lit there may be
// another direction's, so the head cannot be trusted to show its own.
class SharedOutputs {
public:
    explicit SharedOutputs(const ProjectBlock& block)
    {
        m_owner.fill(-1);
        const int directions = DirectionCount(block);
        for (int d = 0; d < directions; ++d)
            ForEachLampOutput(DirectionRecord(block, d),
                              [this, d](LampSlot, std::optional<GroupColour> output) {
                                  if (!output)
                                      return;
                                  int& owner = m_owner[output->index()];
                                  if (owner >= 0 && owner != d)
                                      m_shared.set(output->index());
                                  owner = d;
                              });
    }
    [[nodiscard]] bool shared(GroupColour output) const { return m_shared[output.index()]; }

private:
    std::array<int, kGroups * kColours> m_owner; // by index(), the last direction to assign it
    std::bitset<kGroups * kColours> m_shared;
};

HeadReading ReadHead(const Channels& channels, const SharedOutputs& shared, ConstBytes record)
{
    static constexpr std::array<HeadLamp, kLampSlots> kLampOfSlot = {kRedLit, kYellowLit,
                                                                     kGreenLit};
    HeadReading head;
    head.type = record[direction::kType];
    const bool arrow = SlotsOfType(head.type).arrow;
    std::array<int, kLampSlots> outputs{};
    std::array<int, kLampSlots> lit{};
    ForEachLampOutput(record, [&](LampSlot slot, std::optional<GroupColour> output) {
        const auto s = static_cast<std::size_t>(slot);
        ++outputs[s];
        if (!output || !OutputLit(channels, *output))
            return;
        ++lit[s];
        if (shared.shared(*output))
            head.disagrees = true;
    });
    for (std::size_t slot = 0; slot < kLampSlots; ++slot) {
        if (lit[slot] == 0)
            continue;
        if (lit[slot] != outputs[slot])
            head.disagrees = true;
        head.lamps |= arrow ? kGreenLit : kLampOfSlot[slot];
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
    const SharedOutputs shared(block);
    for (int d = 0; d < directions; ++d)
        heads.push_back(ReadHead(channels, shared, DirectionRecord(block, d)));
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
