#pragma once

// Every offset and size of the ring image, in one place. The ring image is a file and wire
// format: the project file and the controller's flash hold these bytes exactly.

// Std
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace layout {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

// --- Ring image -------------------------------------------------------------------------
inline constexpr std::size_t kProjectBlockSize = 10880;
inline constexpr std::size_t kProgramsBlockSize = 106536;
inline constexpr std::size_t kRingImageSize = kProjectBlockSize + kProgramsBlockSize; // 117416
inline constexpr int kMaxRings = 4;

// --- Project block: frame ---------------------------------------------------------------
namespace project {
inline constexpr std::size_t kBlockLength = 0; // uint16, 10880 when stamped
inline constexpr std::size_t kExtensionBlocks = 2; // uint8, 0..8
inline constexpr std::size_t kDirectionCount = 3; // uint8, 1..32
inline constexpr std::size_t kDirections = 4; // 32 direction records
inline constexpr std::size_t kTramLowerSignals = 612; // 4 tram lower-signal records
inline constexpr std::size_t kByte684 = 684; // 2 in a new project, otherwise untouched
inline constexpr std::size_t kTemplates = 685; // 32 templates x 32 directions
inline constexpr std::size_t kDayPlans = 1709; // 16 day plans
inline constexpr std::size_t kWeekPlans = 4797; // 16 week plans
inline constexpr std::size_t kYearPlan = 4909; // 54 bytes
inline constexpr std::size_t kSelectedProgram = 4963; // copy of the selected program
inline constexpr std::size_t kConflictTimes = 8292; // 32 x 32
inline constexpr std::size_t kConflictFlags = 9316; // 32 x 32
inline constexpr std::size_t kSafetyParams = 10340; // 14 bytes
inline constexpr std::size_t kDescription = 10354; // 128 bytes
inline constexpr std::size_t kLayoutMarker = 10482; // uint16, 0xABBA when stamped
inline constexpr std::size_t kRingCount = 10484; // uint8
inline constexpr std::size_t kSyncFlag = 10485; // uint8
inline constexpr std::size_t kSyncShift = 10486; // uint16
inline constexpr std::size_t kReserved1 = 10488; // 378 bytes, carried unchanged
inline constexpr std::size_t kJournalSources = 10866; // 6 bytes with the GPS offset
inline constexpr std::size_t kReserved2 = 10872; // 4 bytes, carried unchanged
inline constexpr std::size_t kCrc = 10876; // uint32, CRC-32 of bytes 0..10875

inline constexpr std::uint16_t kBlockLengthValue = 10880;
inline constexpr std::uint16_t kLayoutMarkerValue = 0xABBA;

inline constexpr std::size_t kDirectionRegionSize = 680; // +4..+683: directions and tram lows
inline constexpr std::size_t kTemplatesSize = 1024;
inline constexpr std::size_t kDayPlanSize = 193;
inline constexpr int kDayPlanCount = 16;
inline constexpr std::size_t kDayPlansSize = 3088;
inline constexpr std::size_t kWeekPlanSize = 7;
inline constexpr int kWeekPlanCount = 16;
inline constexpr std::size_t kWeekPlansSize = 112;
inline constexpr std::size_t kYearPlanSize = 54;
inline constexpr std::size_t kMatrixSize = 1024;
inline constexpr std::size_t kSafetyParamsSize = 14;
inline constexpr std::size_t kSafetyRegionSize = 2062; // +8292..+10353
inline constexpr std::size_t kDescriptionSize = 128;
inline constexpr std::size_t kReserved1Size = 378;
inline constexpr std::size_t kJournalSourcesSize = 6;
inline constexpr std::size_t kReserved2Size = 4;

// Intergreen and failure-recovery parameters, offsets in the block.
inline constexpr std::size_t kMinRed = 10340;
inline constexpr std::size_t kYellow = 10341;
inline constexpr std::size_t kRedYellow = 10342;
inline constexpr std::size_t kGreenFlashing = 10343;
inline constexpr std::size_t kMinGreen = 10344;
inline constexpr std::size_t kMaxPhase = 10345; // uint16
inline constexpr std::size_t kIntermediateFill = 10347; // 0 = red, 1 = green
inline constexpr std::size_t kRestartInterval = 10348;
inline constexpr std::size_t kRestartAttempts = 10349;
inline constexpr std::size_t kFailureClearing = 10350;
inline constexpr std::size_t kTramGreenTakt = 10351;
inline constexpr std::size_t kAllRedDuration = 10352;
inline constexpr std::size_t kMinPhaseVpu = 10353;

// Journal sources and GPS offset.
inline constexpr std::size_t kJournalPowerOn = 10866;
inline constexpr std::size_t kJournalPowerOff = 10867;
inline constexpr std::size_t kJournalInputs = 10868;
inline constexpr std::size_t kGpsOffset = 10869; // int8, hours from UTC
inline constexpr std::size_t kJournalPhases = 10870;
inline constexpr std::size_t kJournalAccidents = 10871;
} // namespace project

// --- Directions -------------------------------------------------------------------------
inline constexpr int kMaxDirections = 32;
inline constexpr int kMaxTemplates = 32;
inline constexpr int kMaxTramSignals = 4;

namespace direction {
inline constexpr std::size_t kRecordSize = 19;
inline constexpr std::size_t kType = 0;
// Each colour slot has two outputs of three bytes: group, colour, control-off flag.
inline constexpr std::size_t kRed1 = 1;
inline constexpr std::size_t kRed2 = 4;
inline constexpr std::size_t kYellow1 = 7;
inline constexpr std::size_t kYellow2 = 10;
inline constexpr std::size_t kGreen1 = 13;
inline constexpr std::size_t kGreen2 = 16;
inline constexpr std::size_t kGroup = 0; // within an output
inline constexpr std::size_t kColour = 1; // within an output
inline constexpr std::size_t kControlOff = 2;
} // namespace direction

namespace tramlow {
inline constexpr std::size_t kRecordSize = 18;
inline constexpr std::size_t kOutput1 = 0; // group, colour, control-off flag
inline constexpr std::size_t kOutput2Group = 3;
inline constexpr std::size_t kOutput2Colour = 4; // always 2
inline constexpr std::size_t kOutput2ControlOff = 14; // byte 14, not byte 5
// Group bytes of the six (group, colour) pairs the output conflict check compares: the two
// outputs above and four further outputs that nothing here edits.
inline constexpr std::array<std::size_t, 6> kComparedGroups = {0, 3, 6, 9, 12, 15};
inline constexpr std::size_t kFurtherOutputs = 6; // four (group, colour) pairs, 3 bytes apart
inline constexpr std::size_t kFurtherOutputStride = 3;
inline constexpr int kFurtherOutputCount = 4;
inline constexpr std::array<std::size_t, 4> kSpareBytes = {5, 8, 11, 17};
} // namespace tramlow

inline constexpr std::uint8_t kColourRed = 0;
inline constexpr std::uint8_t kColourYellow = 1;
inline constexpr std::uint8_t kColourGreen = 2;

// --- Day, week and year plans -------------------------------------------------------------
inline constexpr int kMaxSlots = 32; // time slots of one day plan
inline constexpr int kDaysPerWeek = 7; // a week plan starts with Sunday
inline constexpr int kYearWeeks = 54; // entries of the year plan, weeks 1..54
inline constexpr std::uint32_t kSecondsPerDay = 86400;

namespace dayplan {
inline constexpr std::size_t kSlotCount = 0; // uint8, 1..32
inline constexpr std::size_t kSlots = 1; // 32 slots
inline constexpr std::size_t kSlotSize = 6;
inline constexpr std::size_t kProgram = 0; // within a slot: program index 0..31
inline constexpr std::size_t kMode = 1; // within a slot: 0 program, 1 ЖМ, 2 ОС, 3 КК
inline constexpr std::size_t kStart = 2; // within a slot: uint32, seconds after midnight
} // namespace dayplan

// --- Programs block ---------------------------------------------------------------------
inline constexpr int kMaxPrograms = 32;
inline constexpr int kMaxPhases = 32;

namespace programs {
inline constexpr std::size_t kProgramSize = 3329;
inline constexpr std::size_t kBlockLength = 106528; // uint32, stamped only for the controller
inline constexpr std::size_t kCrc = 106532; // uint32, CRC-32 of bytes 0..106531
inline constexpr std::uint32_t kBlockLengthValue = 106536;
} // namespace programs

namespace program {
inline constexpr std::size_t kPhaseCount = 0;
inline constexpr std::size_t kPhases = 1;
} // namespace program

// Phase record _TFASA.
namespace phase {
inline constexpr std::size_t kRecordSize = 104;
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kBasicTime = 1; // uint16, Тосн
inline constexpr std::size_t kMinTime = 3; // uint16, Тмин
inline constexpr std::size_t kTemplate = 5; // 0..31
inline constexpr std::size_t kExtras = 6; // 32 triples
inline constexpr std::size_t kExtraSize = 3;
inline constexpr std::size_t kGreenExtra1 = 0; // within a triple
inline constexpr std::size_t kGreenExtra2 = 1;
inline constexpr std::size_t kRedExtra = 2;
inline constexpr std::size_t kRequest1 = 102;
inline constexpr std::size_t kRequest2 = 103;
} // namespace phase

// --- Controller flash addresses ------------------------------------------------------------
namespace flash {
inline constexpr std::size_t kPacketSize = 512; // bytes per transfer command
inline constexpr std::uint32_t kOlderProjectAddress = 0x1000; // older command set: ring 1 only
inline constexpr std::uint32_t kOlderProgramsAddress = 0x33000;

// Packets that carry a block of `size` bytes; the last one carries the rest.
[[nodiscard]] constexpr int PacketCount(std::size_t size)
{
    return static_cast<int>((size + kPacketSize - 1) / kPacketSize);
}
inline constexpr int kProjectPackets = PacketCount(kProjectBlockSize); // 22
inline constexpr int kProgramsPackets = PacketCount(kProgramsBlockSize); // 209
inline constexpr int kRingPackets = kProjectPackets + kProgramsPackets;
} // namespace flash

// --- Output groups --------------------------------------------------------------------------
// The controller drives 8 output groups per block: its base block and up to 8 extension blocks.
inline constexpr int kGroupsPerBlock = 8;
inline constexpr int kMaxExtensionBlocks = 8;
inline constexpr int kMaxOutputGroups = kGroupsPerBlock * (1 + kMaxExtensionBlocks); // 72

// Output groups for the stored number of extension blocks; above 8 reads as 8.
[[nodiscard]] constexpr int OutputGroupCount(std::uint8_t storedExtensionBlocks)
{
    return kGroupsPerBlock * (1 + std::min<int>(storedExtensionBlocks, kMaxExtensionBlocks));
}

// --- Link settings record ("config.str") -------------------------------------------------
namespace linksettings {
inline constexpr std::size_t kLinkType = 0; // uint8: 0 = serial port, non-zero = UDP
inline constexpr std::size_t kComPort = 1; // uint8: COM port number 1..9
inline constexpr std::size_t kFlag = 2; // uint8: carried through, read by nothing
inline constexpr std::size_t kAddress = 3; // 20 bytes: address text up to the first zero byte
inline constexpr std::size_t kAddressSize = 20;
inline constexpr std::size_t kPort = 23; // int32: controller UDP port (16 bits used)
inline constexpr std::size_t kTimeout = 27; // int32: milliseconds, stored only
inline constexpr std::size_t kRecordSize = 31;
} // namespace linksettings

// --- Little-endian access ---------------------------------------------------------------
[[nodiscard]] inline std::uint16_t ReadU16(ConstBytes bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

[[nodiscard]] inline std::uint32_t ReadU32(ConstBytes bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset])
           | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8)
           | (static_cast<std::uint32_t>(bytes[offset + 2]) << 16)
           | (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline void WriteU16(Bytes bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteU32(Bytes bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// --- Counts from foreign data -----------------------------------------------------------
// Files and controllers may hold any byte in a count. These readings keep every loop and
// offset inside the tables, without changing the stored byte.

// Phase count of a program: 0 reads as 1, above 32 as 32.
[[nodiscard]] inline int UsablePhaseCount(std::uint8_t stored)
{
    return std::clamp<int>(stored, 1, kMaxPhases);
}

// Number of directions of a ring: above 32 reads as 32.
[[nodiscard]] inline int UsableDirectionCount(std::uint8_t stored)
{
    return std::min<int>(stored, kMaxDirections);
}

// Slot count of a day plan: 0 reads as 1, above 32 as 32.
[[nodiscard]] inline int UsableSlotCount(std::uint8_t stored)
{
    return std::clamp<int>(stored, 1, kMaxSlots);
}

} // namespace layout

// Fixed-size images of one ring. Held by value; a ring image is 117416 bytes.
using ProjectBlock = std::array<std::uint8_t, layout::kProjectBlockSize>;
using ProgramsBlock = std::array<std::uint8_t, layout::kProgramsBlockSize>;

struct RingImage {
    ProjectBlock project{};
    ProgramsBlock programs{};
    bool operator==(const RingImage&) const = default;
};

// Typed views over the blocks, so that callers never compute offsets themselves.
[[nodiscard]] inline layout::Bytes DirectionRecord(ProjectBlock& block, int index)
{
    return layout::Bytes(block).subspan(layout::project::kDirections
                                            + layout::direction::kRecordSize * index,
                                        layout::direction::kRecordSize);
}
[[nodiscard]] inline layout::ConstBytes DirectionRecord(const ProjectBlock& block, int index)
{
    return layout::ConstBytes(block).subspan(layout::project::kDirections
                                                 + layout::direction::kRecordSize * index,
                                             layout::direction::kRecordSize);
}
[[nodiscard]] inline layout::Bytes TramLowerSignalRecord(ProjectBlock& block, int index)
{
    return layout::Bytes(block).subspan(layout::project::kTramLowerSignals
                                            + layout::tramlow::kRecordSize * index,
                                        layout::tramlow::kRecordSize);
}
[[nodiscard]] inline layout::ConstBytes TramLowerSignalRecord(const ProjectBlock& block, int index)
{
    return layout::ConstBytes(block).subspan(layout::project::kTramLowerSignals
                                                 + layout::tramlow::kRecordSize * index,
                                             layout::tramlow::kRecordSize);
}
[[nodiscard]] inline layout::Bytes ProgramBytes(ProgramsBlock& block, int program)
{
    return layout::Bytes(block).subspan(layout::programs::kProgramSize * program,
                                        layout::programs::kProgramSize);
}
[[nodiscard]] inline layout::ConstBytes ProgramBytes(const ProgramsBlock& block, int program)
{
    return layout::ConstBytes(block).subspan(layout::programs::kProgramSize * program,
                                             layout::programs::kProgramSize);
}
// Phase record k of a program (3329 bytes, in the programs block or the selected program copy).
[[nodiscard]] inline layout::Bytes PhaseRecord(layout::Bytes program, int k)
{
    return program.subspan(layout::program::kPhases + layout::phase::kRecordSize * k,
                           layout::phase::kRecordSize);
}
[[nodiscard]] inline layout::ConstBytes PhaseRecord(layout::ConstBytes program, int k)
{
    return program.subspan(layout::program::kPhases + layout::phase::kRecordSize * k,
                           layout::phase::kRecordSize);
}
// Day plan d (0..15): the slot count and 32 slots of six bytes.
[[nodiscard]] inline layout::Bytes DayPlanRecord(ProjectBlock& block, int d)
{
    return layout::Bytes(block).subspan(layout::project::kDayPlans
                                            + layout::project::kDayPlanSize * d,
                                        layout::project::kDayPlanSize);
}
[[nodiscard]] inline layout::ConstBytes DayPlanRecord(const ProjectBlock& block, int d)
{
    return layout::ConstBytes(block).subspan(layout::project::kDayPlans
                                                 + layout::project::kDayPlanSize * d,
                                             layout::project::kDayPlanSize);
}
// Slot k (0..31) of a day plan record.
[[nodiscard]] inline std::size_t SlotOffset(int k)
{
    return layout::dayplan::kSlots + layout::dayplan::kSlotSize * k;
}
// The day plan index stored for weekday `day` (0 = Sunday) of week plan w (0..15).
[[nodiscard]] inline std::uint8_t& WeekPlanDay(ProjectBlock& block, int w, int day)
{
    return block[layout::project::kWeekPlans + layout::project::kWeekPlanSize * w + day];
}
[[nodiscard]] inline std::uint8_t WeekPlanDay(const ProjectBlock& block, int w, int day)
{
    return block[layout::project::kWeekPlans + layout::project::kWeekPlanSize * w + day];
}
// The week plan index stored for week number `week` (1..54) of the year plan.
[[nodiscard]] inline std::uint8_t& YearPlanWeek(ProjectBlock& block, int week)
{
    return block[layout::project::kYearPlan + week - 1];
}
[[nodiscard]] inline std::uint8_t YearPlanWeek(const ProjectBlock& block, int week)
{
    return block[layout::project::kYearPlan + week - 1];
}
// Template t's state byte of direction d.
[[nodiscard]] inline std::uint8_t TemplateState(const ProjectBlock& block, int t, int d)
{
    return block[layout::project::kTemplates + layout::kMaxDirections * t + d];
}
[[nodiscard]] inline std::uint8_t ConflictFlag(const ProjectBlock& block, int from, int to)
{
    return block[layout::project::kConflictFlags + layout::kMaxDirections * from + to];
}
[[nodiscard]] inline std::uint8_t ConflictTime(const ProjectBlock& block, int from, int to)
{
    return block[layout::project::kConflictTimes + layout::kMaxDirections * from + to];
}
// Writable forms of the three views above, for the windows that edit them.
[[nodiscard]] inline std::uint8_t& TemplateState(ProjectBlock& block, int t, int d)
{
    return block[layout::project::kTemplates + layout::kMaxDirections * t + d];
}
[[nodiscard]] inline std::uint8_t& ConflictFlag(ProjectBlock& block, int from, int to)
{
    return block[layout::project::kConflictFlags + layout::kMaxDirections * from + to];
}
[[nodiscard]] inline std::uint8_t& ConflictTime(ProjectBlock& block, int from, int to)
{
    return block[layout::project::kConflictTimes + layout::kMaxDirections * from + to];
}

// The extra-time triple of direction d in a phase record (green extras 1 and 2, red extra).
[[nodiscard]] inline layout::Bytes ExtraTimes(layout::Bytes phaseRecord, int d)
{
    return phaseRecord.subspan(layout::phase::kExtras + layout::phase::kExtraSize * d,
                               layout::phase::kExtraSize);
}
[[nodiscard]] inline layout::ConstBytes ExtraTimes(layout::ConstBytes phaseRecord, int d)
{
    return phaseRecord.subspan(layout::phase::kExtras + layout::phase::kExtraSize * d,
                               layout::phase::kExtraSize);
}
// Output groups of the controller the project block describes.
[[nodiscard]] inline int OutputGroupCount(const ProjectBlock& block)
{
    return layout::OutputGroupCount(block[layout::project::kExtensionBlocks]);
}

// Whether a project block carries the layout marker of a stamped ring image: an erased flash or
// a foreign file does not, and none of its ring-wide settings are to be trusted.
[[nodiscard]] inline bool HasLayoutMarker(layout::ConstBytes projectBlock)
{
    return layout::ReadU16(projectBlock, layout::project::kLayoutMarker)
           == layout::project::kLayoutMarkerValue;
}

// Writes the bytes [offset, offset + size) of one project block over the same bytes of another:
// how a working copy stores the region its window edits, and how a ring-wide setting reaches
// every ring.
inline void CopyBlockRegion(const ProjectBlock& from, ProjectBlock& to, std::size_t offset,
                            std::size_t size)
{
    std::ranges::copy(layout::ConstBytes(from).subspan(offset, size), to.begin() + offset);
}

// A blank direction record: type "транспорт", no group, colours K, Ж, З and З for the outputs 2.
void WriteBlankDirectionRecord(layout::Bytes record);
