#pragma once

// lib
#include "controller/TransferPlan.h"
#include "model/Structures.h"

// Std
#include <array>
#include <cstdint>
#include <vector>

class ProjectStore;

// The frame words a load stamps on each ring image (lengths, layout marker and both CRC-32
// values). Reading them back is a few short packets instead of the ring's 231, and words equal to
// the ones a load of the project would stamp mean the controller holds bytes sealed as that load's.
namespace transfer {

struct RingSeals {
    std::uint16_t projectLength = 0;
    std::uint16_t layoutMarker = 0;
    std::uint32_t projectCrc = 0;
    std::uint32_t programsLength = 0;
    std::uint32_t programsCrc = 0;

    bool operator==(const RingSeals&) const = default;
};

struct SealPacket {
    Block block = Block::Project;
    Packet packet;
};

// The reads that fetch every seal word of ring `ring` (0-based): the project length; the marker
// through the project CRC in one packet; the programs length and CRC. Each ring's reads take
// `ring` bytes more than the first ring's (after the length, before the marker, before the
// programs length), so that no two seal reads of a controller expect answers of one length, and
// the reads of all its rings can be on their way at once.
inline constexpr std::size_t kSealReadsPerRing = 3;
[[nodiscard]] std::array<SealPacket, kSealReadsPerRing> SealPackets(int ring);

// The bytes each of a ring's seal reads returned, in the order of SealPackets.
using SealReadBytes = std::array<std::vector<std::uint8_t>, kSealReadsPerRing>;
// The seals of ring `ring` from what its seal reads returned.
[[nodiscard]] RingSeals SealsOf(int ring, const SealReadBytes& reads);
// The seals of ring `ring` (0-based) of bytes as a load sends them (each ring in the
// controller's frame, one after the other).
[[nodiscard]] RingSeals SealsOf(layout::ConstBytes sentRings, int ring);

// The seals of every ring a load of the project sends.
[[nodiscard]] std::vector<RingSeals> SealsOfLoad(const ProjectStore& project);

// Whether the project length reads as every load stamps it. A load erases a ring it does not use
// by zeroing the start of both blocks, the length among them, and an erased chip reads 0xFF: a
// ring without the stamped length is no ring a load left sealed, and a read-back finds its CRC
// wrong and does not count it.
[[nodiscard]] bool StampedByLoad(const RingSeals& seals);

// Whether the seals read from a controller that holds ringsHeld rings show the rings a load
// sends, as a read-back would find them: each ring sealed as sent and, where the controller
// holds more, the next ring not stamped (the read-back stops there). read holds the seals of the
// controller's first rings, up to one more than were sent.
[[nodiscard]] bool SealsShowSentRings(const std::vector<RingSeals>& sent,
                                      const std::vector<RingSeals>& read, int ringsHeld);

} // namespace transfer
