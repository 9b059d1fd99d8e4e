/*
 * Reads and edits the direction table of a ring's project block: the direction count, each
 * direction's type, and the group and colour bytes of its outputs and of the lower tram signals.
 * BytesOf maps an Output to byte offsets, and OwnerRecord picks the record they apply to, so
 * ReadOutput, AssignOutput and SetControlOff share one addressing path. Conflict checks,
 * DrivenOutputs and the tram-signal count all scan the same pair table and the same signal groups,
 * so they agree on which outputs a type drives. AssignOutput runs CheckOutputConflict across every
 * ring before it writes.
 */
#include "params/DirectionRules.h"

// lib
#include "params/DirectionLabel.h"

// Std
#include <algorithm>
#include <array>

using namespace layout;
namespace type = direction_type;

namespace {

// Where one output lives: whether it belongs to a lower tram signal record rather than a direction
// record, its group byte, and its control-off byte.
struct OutputBytes {
    bool lowerSignal;
    std::size_t group; // the colour byte follows it
    std::size_t controlOff;
};

OutputBytes BytesOf(Output output)
{
    using namespace layout::direction;
    switch (output) {
    case Output::Red1:
        return {false, kRed1, kRed1 + kControlOff};
    case Output::Red2:
        return {false, kRed2, kRed2 + kControlOff};
    case Output::Yellow1:
        return {false, kYellow1, kYellow1 + kControlOff};
    case Output::Yellow2:
        return {false, kYellow2, kYellow2 + kControlOff};
    case Output::Green1:
        return {false, kGreen1, kGreen1 + kControlOff};
    case Output::Green2:
        return {false, kGreen2, kGreen2 + kControlOff};
    case Output::Lower1:
        return {true, tramlow::kOutput1, tramlow::kOutput1 + direction::kControlOff};
    case Output::Lower2:
        return {true, tramlow::kOutput2Group, tramlow::kOutput2ControlOff};
    }
    // Reached only for a value outside the enum, which then addresses the first red output.
    return {false, kRed1, kRed1 + kControlOff};
}

// `tramSignal` is 1-based and `direction` 0-based; both are clamped into range, so an out-of-range
// owner edits the nearest valid record rather than reading past the table.
template <typename Block>
auto OwnerRecord(Block& block, OutputOwner owner, bool lowerSignal)
{
    return lowerSignal
               ? TramLowerSignalRecord(block, std::clamp(owner.tramSignal, 1, kMaxTramSignals) - 1)
               : DirectionRecord(block, std::clamp(owner.direction, 0, kMaxDirections - 1));
}

// The output pairs of a direction record that take part in the check, by the type that uses
// them. The yellow output of a pedestrian and the green output of a turn are in no row.
struct ComparedPair {
    std::size_t group;
    std::array<bool, type::kCount> usedBy;
};
// Each `usedBy` is indexed by the direction type code, and the type must be below `type::kCount`.
constexpr std::array<ComparedPair, 6> kComparedDirectionPairs = {{
    {direction::kRed1, {true, true, false, true, true, false, false}},
    {direction::kRed2, {false, false, false, false, true, false, false}},
    {direction::kYellow1, {true, false, false, true, false, false, true}},
    {direction::kYellow2, {false, false, false, false, false, false, true}},
    {direction::kGreen1, {true, true, false, true, false, true, false}},
    {direction::kGreen2, {false, false, false, false, false, true, false}},
}};

// A pair matches only when both the group byte and the colour byte that follows it are equal.
bool HoldsPair(ConstBytes record, std::size_t groupByte, std::uint8_t group, std::uint8_t colour)
{
    return record[groupByte] == group && record[groupByte + direction::kColour] == colour;
}

bool DirectionHoldsPair(ConstBytes record, std::uint8_t group, std::uint8_t colour)
{
    const auto directionType = record[direction::kType];
    // Unknown type codes drive no compared outputs; the check also keeps `usedBy` from being
    // indexed out of range.
    if (directionType >= type::kCount)
        return false;
    return std::any_of(
        kComparedDirectionPairs.begin(), kComparedDirectionPairs.end(), [&](const auto& pair) {
            return pair.usedBy[directionType] && HoldsPair(record, pair.group, group, colour);
        });
}

bool LowerSignalHoldsPair(ConstBytes record, std::uint8_t group, std::uint8_t colour)
{
    return std::any_of(
        tramlow::kComparedGroups.begin(), tramlow::kComparedGroups.end(),
        [&](std::size_t groupByte) { return HoldsPair(record, groupByte, group, colour); });
}

// The number of directions of `directionType` among the first `count` directions.
int CountOfType(const ProjectBlock& block, std::uint8_t directionType, int count)
{
    int n = 0;
    for (int d = 0; d < count; ++d)
        n += DirectionRecord(block, d)[direction::kType] == directionType ? 1 : 0;
    return n;
}

// The first output of the slot that marks a tram direction as present.
std::size_t TramFirstOutput(std::uint8_t directionType)
{
    // Tram directions count as present only when this output has a non-zero group; see
    // TramDirectionsInvalid.
    switch (directionType) {
    case type::kTramLeft:
        return direction::kRed1;
    case type::kTramRight:
        return direction::kGreen1;
    default:
        return direction::kYellow1;
    }
}

} // namespace

int DirectionCount(const ProjectBlock& block)
{
    return UsableDirectionCount(block[project::kDirectionCount]);
}

// One lower signal serves the n-th direction of every tram type. For example, two directions of
// one tram type and one of another give two signals, capped at kMaxTramSignals.
int TramSignalCount(const ProjectBlock& block)
{
    const int count = DirectionCount(block);
    int signals = 0;
    for (auto tramType : {type::kTramLeft, type::kTramRight, type::kTramStraight})
        signals = std::max(signals, CountOfType(block, tramType, count));
    return std::min(signals, kMaxTramSignals);
}

int TramSignalOf(const ProjectBlock& block, int index)
{
    return std::min(TramOrdinal(block, index), kMaxTramSignals);
}

// The type is written into the slot just past the count before the limit check, because
// TramOrdinal reads that slot's type. On TramLimit the count is not raised, so the slot stays
// outside the table.
AddResult AddDirection(ProjectBlock& block, std::uint8_t directionType)
{
    const int count = DirectionCount(block);
    if (count >= kMaxDirections)
        return AddResult::TableFull;
    DirectionRecord(block, count)[direction::kType] = directionType;
    if (IsTramType(directionType) && TramOrdinal(block, count) > kMaxTramSignals)
        return AddResult::TramLimit;
    block[project::kDirectionCount] = static_cast<std::uint8_t>(count + 1);
    return AddResult::Added;
}

void RemoveLastDirection(ProjectBlock& block)
{
    const int count = DirectionCount(block);
    // At least one direction always remains. A count of 0 or 1 is left as it is.
    if (count > 1)
        block[project::kDirectionCount] = static_cast<std::uint8_t>(count - 1);
}

bool ChangeDirectionType(ProjectBlock& block, int index, std::uint8_t directionType)
{
    auto record = DirectionRecord(block, index);
    if (IsTramType(directionType)) {
        // An index at or past the count is still included, so its own slot is counted.
        const int count = std::max(DirectionCount(block), index + 1);
        // The record's current type is subtracted when it already equals the new one, so keeping a
        // tram direction's type is never refused. Types that are not tram types are always
        // accepted.
        const int others =
            CountOfType(block, directionType, count) - (record[direction::kType] == directionType);
        if (others + 1 > kMaxTramSignals)
            return false;
    }
    record[direction::kType] = directionType;
    return true;
}

OutputState ReadOutput(const ProjectBlock& block, OutputOwner owner, Output output)
{
    const auto bytes = BytesOf(output);
    const auto record = OwnerRecord(block, owner, bytes.lowerSignal);
    return {record[bytes.group], record[bytes.group + direction::kColour],
            record[bytes.controlOff] != 0};
}

// Group 0 means unassigned and never conflicts. Otherwise the first holder found is reported,
// directions before lower signals and rings in order. The text names the ring, the holder and the
// group with its colour; colour codes above 2 are shown as numbers.
OutputCheck CheckOutputConflict(const ProjectStore& store, const ProjectBlock& currentRing,
                                std::uint8_t group, std::uint8_t colour)
{
    if (group == 0)
        return {};
    // The user must learn which output is taken, not only by whom.
    static constexpr const char* kColourNames[] = {"красный", "желтый", "зеленый"};
    const std::string output =
        ": занимает выход группа " + std::to_string(group) + ", цвет "
        + (colour < std::size(kColourNames) ? kColourNames[colour] : std::to_string(colour));
    for (int ring = 0; ring < store.ringCount(); ++ring) {
        // The ring being edited is read from `currentRing`, so unsaved edits take part in the
        // check.
        const ProjectBlock& block =
            ring == store.currentRing() ? currentRing : store.slot(ring).project;
        const std::string ringText = "Конфликт выходов!!! Кольцо=" + std::to_string(ring + 1);
        const int count = DirectionCount(block);
        for (int d = 0; d < count; ++d)
            if (DirectionHoldsPair(DirectionRecord(block, d), group, colour))
                return {true, ringText + ". Направление=" + std::to_string(d + 1) + output};
        const int signals = TramSignalCount(block);
        for (int k = 0; k < signals; ++k)
            if (LowerSignalHoldsPair(TramLowerSignalRecord(block, k), group, colour))
                return {true, ringText + ". СТОП трамвайя №=" + std::to_string(k + 1) + output};
    }
    return {false, std::string()};
}

// Writes the group and colour only when no conflict is found. Assigning group 0 therefore always
// succeeds and clears the output. The check scans the output being assigned too, so the pair it
// already holds counts as taken.
OutputCheck AssignOutput(const ProjectStore& store, ProjectBlock& currentRing, OutputOwner owner,
                         Output output, std::uint8_t group, std::uint8_t colour)
{
    auto check = CheckOutputConflict(store, currentRing, group, colour);
    if (!check.conflict) {
        const auto bytes = BytesOf(output);
        auto record = OwnerRecord(currentRing, owner, bytes.lowerSignal);
        record[bytes.group] = group;
        record[bytes.group + direction::kColour] = colour;
    }
    return check;
}

// The control-off byte is stored as 1 or 0. ReadOutput treats any non-zero value as off.
void SetControlOff(ProjectBlock& block, OutputOwner owner, Output output, bool off)
{
    const auto bytes = BytesOf(output);
    OwnerRecord(block, owner, bytes.lowerSignal)[bytes.controlOff] = off ? 1 : 0;
}

// Reads each ring through `projectBlockOfRing`, not an edited block passed in. It is true as soon
// as one tram direction in any ring has group 0 on the output from TramFirstOutput.
bool TramDirectionsInvalid(const ProjectStore& store)
{
    for (int ring = 0; ring < store.ringCount(); ++ring) {
        const ProjectBlock& block = store.projectBlockOfRing(ring);
        const int count = DirectionCount(block);
        for (int d = 0; d < count; ++d) {
            const auto record = DirectionRecord(block, d);
            const auto directionType = record[direction::kType];
            if (IsTramType(directionType) && record[TramFirstOutput(directionType)] == 0)
                return true;
        }
    }
    return false;
}

// Lists every compared output that has a non-zero group, with its colour and a 1-based owner
// label. Directions of unknown type are skipped. The order follows the table scan: directions by
// index, then lower signals.
std::vector<DrivenOutput> DrivenOutputs(const ProjectBlock& block)
{
    std::vector<DrivenOutput> driven;
    const auto add = [&driven](ConstBytes record, std::size_t groupByte, const std::string& owner) {
        if (const auto group = record[groupByte]; group != 0)
            driven.push_back({group, record[groupByte + direction::kColour], owner});
    };
    const int count = DirectionCount(block);
    for (int d = 0; d < count; ++d) {
        const auto record = DirectionRecord(block, d);
        const auto directionType = record[direction::kType];
        if (directionType >= type::kCount)
            continue;
        for (const auto& pair : kComparedDirectionPairs)
            if (pair.usedBy[directionType])
                add(record, pair.group, "направление " + std::to_string(d + 1));
    }
    const int signals = TramSignalCount(block);
    for (int k = 0; k < signals; ++k)
        for (const std::size_t groupByte : tramlow::kComparedGroups)
            add(TramLowerSignalRecord(block, k), groupByte,
                "СТОП трамвая №" + std::to_string(k + 1));
    return driven;
}
