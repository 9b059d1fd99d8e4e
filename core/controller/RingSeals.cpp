/*
 * Reads each ring's seal words either from the bytes a load sends or from the answers to the short
 * seal reads, so that the two can be compared. SealPackets plans the reads for a ring, and
 * SealsOf(int, reads) decodes their answers using the same packet offsets. SealsOfLoad decodes the
 * sent image ring by ring. SealsShowSentRings then matches the list read from the controller
 * against the list a load would send.
 */
#include "controller/RingSeals.h"

// lib
#include "model/ProjectStore.h"

// Std
#include <algorithm>

namespace transfer {

namespace {

// Takes one ring's two blocks and reads each seal word at its offset in the controller's frame.
RingSeals SealsOf(layout::ConstBytes project, layout::ConstBytes programs)
{
    using namespace layout;
    return {.projectLength = ReadU16(project, project::kBlockLength),
            .layoutMarker = ReadU16(project, project::kLayoutMarker),
            .projectCrc = ReadU32(project, project::kCrc),
            .programsLength = ReadU32(programs, programs::kBlockLength),
            .programsCrc = ReadU32(programs, programs::kCrc)};
}

} // namespace

std::array<SealPacket, kSealReadsPerRing> SealPackets(int ring)
{
    using namespace layout;
    // Ring 2, for example, reads 4 bytes for the project length, starts the marker read 2 bytes
    // early, and reads 10 bytes starting 2 bytes before the programs length.
    const auto more = static_cast<std::size_t>(ring);
    return {{
        {Block::Project, {project::kBlockLength, 2 + more}},
        {Block::Project,
         {project::kLayoutMarker - more, project::kCrc + 4 - project::kLayoutMarker + more}},
        {Block::Programs, {programs::kBlockLength - more, 8 + more}},
    }};
}

RingSeals SealsOf(int ring, const SealReadBytes& reads)
{
    using namespace layout;
    const auto packets = SealPackets(ring);
    // A word's place inside the bytes of read `i`.
    const auto at = [&packets](std::size_t i, std::size_t offset) {
        // The word's offset minus the read's start offset. For ring 2's second read, which begins
        // 2 bytes before the marker, the marker sits at index 2 of its bytes.
        return offset - packets[i].packet.offset;
    };
    return {.projectLength = ReadU16(reads[0], at(0, project::kBlockLength)),
            .layoutMarker = ReadU16(reads[1], at(1, project::kLayoutMarker)),
            .projectCrc = ReadU32(reads[1], at(1, project::kCrc)),
            .programsLength = ReadU32(reads[2], at(2, programs::kBlockLength)),
            .programsCrc = ReadU32(reads[2], at(2, programs::kCrc))};
}

RingSeals SealsOf(layout::ConstBytes sentRings, int ring)
{
    // Each ring's image is kRingImageSize bytes long, with the project block first and the
    // programs block after it.
    const auto image = sentRings.subspan(layout::kRingImageSize * static_cast<std::size_t>(ring),
                                         layout::kRingImageSize);
    return SealsOf(image.first(layout::kProjectBlockSize),
                   image.subspan(layout::kProjectBlockSize));
}

std::vector<RingSeals> SealsOfLoad(const ProjectStore& project)
{
    const auto sent = ProjectBytesAsSaved(project, true);
    std::vector<RingSeals> seals;
    for (int r = 0; r < project.ringCount(); ++r)
        seals.push_back(SealsOf(sent, r));
    return seals;
}

bool StampedByLoad(const RingSeals& seals)
{
    return seals.projectLength == layout::project::kBlockLengthValue;
}

bool SealsShowSentRings(const std::vector<RingSeals>& sent, const std::vector<RingSeals>& read,
                        int ringsHeld)
{
    const std::size_t held = static_cast<std::size_t>(ringsHeld);
    // Fails when more rings were sent than the controller holds, or when too few were read. With 4
    // held and 2 sent, at least 3 must be read.
    if (sent.size() > held || read.size() < std::min(sent.size() + 1, held))
        return false;
    if (!std::equal(sent.begin(), sent.end(), read.begin()))
        return false;
    // When the sent rings fill the controller there is no next ring to check; otherwise the ring
    // after the last sent one must lack the stamped length.
    return sent.size() == held || !StampedByLoad(read[sent.size()]);
}

} // namespace transfer
