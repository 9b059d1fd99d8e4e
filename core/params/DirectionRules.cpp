/*
 * Edits and checks the direction records and the tram lower-signal records of a project block. The
 * stored direction count passes through UsableDirectionCount, and OwnerRecord clamps record
 * indices, so reads stay inside the tables. Assigning an output first runs CheckOutputConflict
 * over every ring of the store, with the caller's block standing in for the current ring. The
 * write happens only when nothing conflicts. AssignedOutputs lists outputs with a nonzero group
 * from all 32 direction records and all 4 tram records, marking those beyond the counts as spare,
 * and DrivenOutputs drops the spare ones.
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

// Block may be const or not, and this chooses the matching view overload. tramSignal is 1-based
// and clamped to 1..4 before the -1; direction is clamped to 0..31. For example, tramSignal 0
// reads record 0.
template <typename Block>
auto OwnerRecord(Block& block, OutputOwner owner, bool lowerSignal)
{
    return lowerSignal
               ? TramLowerSignalRecord(block, std::clamp(owner.tramSignal, 1, kMaxTramSignals) - 1)
               : DirectionRecord(block, std::clamp(owner.direction, 0, kMaxDirections - 1));
}

// The number of directions of `directionType` among the first `count` directions.
int CountOfType(const ProjectBlock& block, std::uint8_t directionType, int count)
{
    int n = 0;
    for (int d = 0; d < count; ++d)
        n += DirectionRecord(block, d)[direction::kType] == directionType ? 1 : 0;
    return n;
}

// The first output of the slot that marks a tram direction as present: its arrow's slot.
std::size_t TramFirstOutput(std::uint8_t directionType)
{
    // The outputs array of SlotsOfType gives the output count of each lamp slot for the type. The
    // first slot with a nonzero count supplies the group byte of its output 0.
    const auto& typeSlots = SlotsOfType(directionType);
    const auto used = std::find_if(typeSlots.outputs.begin(), typeSlots.outputs.end(),
                                   [](std::uint8_t outputs) { return outputs != 0; });
    return OutputBytesOf(SlotOutput(static_cast<LampSlot>(used - typeSlots.outputs.begin()), 0))
        .group;
}

} // namespace

int DirectionCount(const ProjectBlock& block)
{
    return UsableDirectionCount(block[project::kDirectionCount]);
}

int TramSignalCount(const ProjectBlock& block)
{
    const int count = DirectionCount(block);
    int signals = 0;
    // Each tram type numbers its own directions, and the signals are shared across types. For
    // example, two tram-left and three tram-straight directions need 3 signals.
    for (auto tramType : {type::kTramLeft, type::kTramRight, type::kTramStraight})
        signals = std::max(signals, CountOfType(block, tramType, count));
    return std::min(signals, kMaxTramSignals);
}

int TramSignalOf(const ProjectBlock& block, int index)
{
    return std::min(TramOrdinal(block, index), kMaxTramSignals);
}

AddResult AddDirection(ProjectBlock& block, std::uint8_t directionType)
{
    const int count = DirectionCount(block);
    // A stored count above 32 reads as 32 and so also yields TableFull.
    if (count >= kMaxDirections)
        return AddResult::TableFull;
    // The type is written before the check because TramOrdinal reads it from the record. On
    // TramLimit the count is not raised, so the record lies beyond the ring but keeps the new
    // type.
    DirectionRecord(block, count)[direction::kType] = directionType;
    if (IsTramType(directionType) && TramOrdinal(block, count) > kMaxTramSignals)
        return AddResult::TramLimit;
    block[project::kDirectionCount] = static_cast<std::uint8_t>(count + 1);
    return AddResult::Added;
}

void RemoveLastDirection(ProjectBlock& block)
{
    // The count never drops below 1, and a stored 0 stays 0. The record's bytes remain and become
    // spare.
    const int count = DirectionCount(block);
    if (count > 1)
        block[project::kDirectionCount] = static_cast<std::uint8_t>(count - 1);
}

bool ChangeDirectionType(ProjectBlock& block, int index, std::uint8_t directionType)
{
    auto record = DirectionRecord(block, index);
    if (IsTramType(directionType)) {
        // An index at or past the count still counts itself.
        const int count = std::max(DirectionCount(block), index + 1);
        // Subtracting the record's own type means re-choosing the current type is never refused.
        // With three tram-left directions elsewhere, a fourth is allowed and a fifth is refused.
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
    const auto bytes = OutputBytesOf(output);
    const auto record = OwnerRecord(block, owner, bytes.lowerSignal);
    return {record[bytes.group], record[bytes.group + direction::kColour],
            record[bytes.controlOff] != 0};
}

std::string OutputColourName(std::uint8_t colour)
{
    static constexpr const char* kColourNames[] = {"красный", "желтый", "зеленый"};
    // Colours 0..2 are named, and any other value shows in decimal, for example "7".
    return colour < std::size(kColourNames) ? kColourNames[colour] : std::to_string(colour);
}

OutputCheck CheckOutputConflict(const ProjectStore& store, const ProjectBlock& currentRing,
                                std::uint8_t group, std::uint8_t colour)
{
    // Group 0 means no output, so it never conflicts.
    if (group == 0)
        return {};
    // The user must learn which output is taken, not only by whom.
    const std::string output =
        ": занимает выход группа " + std::to_string(group) + ", цвет " + OutputColourName(colour);
    for (int ring = 0; ring < store.ringCount(); ++ring) {
        // The caller's block is used so that unsaved edits to the current ring are checked.
        const ProjectBlock& block =
            ring == store.currentRing() ? currentRing : store.slot(ring).project;
        const std::string ringText = "Конфликт выходов!!! Кольцо=" + std::to_string(ring + 1);
        // Spare outputs are included, so outputs left in removed directions still count as taken.
        for (const DrivenOutput& held : AssignedOutputs(block)) {
            if (held.group != group || held.colour != colour)
                continue;
            const std::string owner = held.tramSignal != 0
                                          ? ". СТОП трамвайя №=" + std::to_string(held.tramSignal)
                                          : ". Направление=" + std::to_string(held.direction + 1);
            // The first holder found is reported, searching rings in order, then directions, then
            // tram records.
            return {true, ringText + owner + output};
        }
    }
    return {false, std::string()};
}

OutputCheck AssignOutput(const ProjectStore& store, ProjectBlock& currentRing, OutputOwner owner,
                         Output output, std::uint8_t group, std::uint8_t colour)
{
    auto check = CheckOutputConflict(store, currentRing, group, colour);
    if (!check.conflict) {
        const auto bytes = OutputBytesOf(output);
        auto record = OwnerRecord(currentRing, owner, bytes.lowerSignal);
        // Only the group and colour are written. The control-off flag stays as it is.
        record[bytes.group] = group;
        record[bytes.group + direction::kColour] = colour;
    }
    return check;
}

void SetControlOff(ProjectBlock& block, OutputOwner owner, Output output, bool off)
{
    const auto bytes = OutputBytesOf(output);
    OwnerRecord(block, owner, bytes.lowerSignal)[bytes.controlOff] = off ? 1 : 0;
}

void CopyDirectionRegion(const ProjectBlock& from, ProjectBlock& to)
{
    // The region 4..683 excludes the count at byte 3, so the count is copied on its own.
    CopyBlockRegion(from, to, project::kDirections, project::kDirectionRegionSize);
    to[project::kDirectionCount] = from[project::kDirectionCount];
}

bool TramDirectionsInvalid(const ProjectStore& store)
{
    for (int ring = 0; ring < store.ringCount(); ++ring) {
        const ProjectBlock& block = store.projectBlockOfRing(ring);
        const int count = DirectionCount(block);
        for (int d = 0; d < count; ++d) {
            const auto record = DirectionRecord(block, d);
            const auto directionType = record[direction::kType];
            // A tram direction within the count is invalid when the group byte of its first used
            // output is 0.
            if (IsTramType(directionType) && record[TramFirstOutput(directionType)] == 0)
                return true;
        }
    }
    return false;
}

std::vector<DrivenOutput> AssignedOutputs(const ProjectBlock& block)
{
    static constexpr const char* kSlotNames[kLampSlots] = {"красный", "желтый", "зеленый"};
    std::vector<DrivenOutput> assigned;
    const auto add = [&assigned](ConstBytes record, std::size_t groupByte, DrivenOutput output) {
        output.group = record[groupByte];
        output.colour = record[groupByte + direction::kColour];
        if (output.group != 0)
            assigned.push_back(std::move(output));
    };
    const int count = DirectionCount(block);
    // All 32 records are scanned, not just the counted ones, so spare records still reserve their
    // outputs.
    for (int d = 0; d < kMaxDirections; ++d) {
        const auto record = DirectionRecord(block, d);
        if (record[direction::kType] >= type::kCount)
            continue; // a type no table names lights nothing
        const auto& typeSlots = SlotsOfType(record[direction::kType]);
        for (int slot = 0; slot < kLampSlots; ++slot)
            for (int n = 0; n < typeSlots.outputs[static_cast<std::size_t>(slot)]; ++n)
                add(record, OutputBytesOf(SlotOutput(static_cast<LampSlot>(slot), n)).group,
                    {.owner = "направление " + std::to_string(d + 1),
                     .direction = d,
                     .slot = std::string(kSlotNames[slot]) + (n > 0 ? " 2" : ""),
                     .spare = d >= count});
    }
    // Returns the first counted tram direction mapped to the signal, or -1 when none is, as for a
    // spare signal.
    const auto firstTramDirection = [&](int signal) {
        for (int d = 0; d < count; ++d)
            if (IsTramType(DirectionRecord(block, d)[direction::kType])
                && TramSignalOf(block, d) == signal)
                return d;
        return -1;
    };
    const int signals = TramSignalCount(block);
    // Each of the 4 tram records contributes six compared groups, and records at or beyond
    // TramSignalCount are spare.
    for (int k = 0; k < kMaxTramSignals; ++k)
        for (const std::size_t groupByte : tramlow::kComparedGroups)
            add(TramLowerSignalRecord(block, k), groupByte,
                {.owner = "СТОП трамвая №" + std::to_string(k + 1),
                 .direction = firstTramDirection(k + 1),
                 .tramSignal = k + 1,
                 .slot = "нижний сигнал",
                 .spare = k >= signals});
    return assigned;
}

std::vector<DrivenOutput> DrivenOutputs(const ProjectBlock& block)
{
    auto driven = AssignedOutputs(block);
    // Only outputs of directions and signals within the counts remain.
    std::erase_if(driven, [](const DrivenOutput& output) { return output.spare; });
    return driven;
}
