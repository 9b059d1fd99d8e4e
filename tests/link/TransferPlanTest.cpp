// lib
#include "controller/TransferPlan.h"
#include "controller/RingSeals.h"

// Std
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace transfer;

// Packets of each block must start at offset 0, follow one another without gaps and add up to
// exactly the block size.
TEST(TransferPlan, PacketsCoverEachBlockWithAShortLastPacket)
{
    for (const Block block : {Block::Project, Block::Programs}) {
        std::size_t covered = 0;
        for (int i = 0; i < PacketCount(block); ++i) {
            const Packet packet = PacketAt(block, i);
            EXPECT_EQ(packet.offset, covered);
            covered += packet.count;
        }
        EXPECT_EQ(covered, BlockSize(block));
    }
    // Project packet 21 holds 128 bytes. Programs packet 208 starts at 106496 = 208 × 512 and
    // holds 40 bytes, so the programs block is 106536 bytes long.
    EXPECT_EQ(PacketAt(Block::Project, 21).count, 128u);
    EXPECT_EQ(PacketAt(Block::Programs, 208).offset, 106496u);
    EXPECT_EQ(PacketAt(Block::Programs, 208).count, 40u);
}

TEST(TransferPlan, AddressesOfBothCommandSets)
{
    struct Case {
        FlashProtocol protocol;
        Block block;
        int ring;
        std::size_t offset;
        const char* text;
    };
    // The ring-aware rows add ring × block size to the offset. Project ring 1 gives 0x2A80 = 10880
    // = 21 × 512 + 128, and ring 3 gives 3 × 0x2A80 = 0x7F80. Programs ring 1 gives 0x1A028 =
    // 106536, and ring 3 at 106496 gives 3 × 106536 + 106496 = 0x68078.
    const Case cases[] = {
        {FlashProtocol::RingAware, Block::Project, 0, 0, "0000"},
        {FlashProtocol::RingAware, Block::Project, 1, 0, "2A80"},
        {FlashProtocol::RingAware, Block::Project, 3, 0, "7F80"},
        {FlashProtocol::RingAware, Block::Programs, 1, 0, "1A028"},
        {FlashProtocol::RingAware, Block::Programs, 3, 106496, "68078"},
        {FlashProtocol::Older, Block::Project, 2, 10752, "3A00"},
        {FlashProtocol::Older, Block::Programs, 3, 0, "33000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressText(PacketAddress(c.protocol, c.block, c.ring, c.offset)), c.text)
            << c.text;
}

TEST(TransferPlan, CommandTexts)
{
    const std::vector<std::uint8_t> bytes = {0x80, 0x2A, 0x00};
    // A write command is the command word, the hex address, the byte count, and the bytes as
    // uppercase hex pairs with no separators; an address below four digits is zero-padded, so 512
    // prints as "0200".
    EXPECT_EQ(WriteCommand(FlashProtocol::RingAware, Block::Project, 1, 0, bytes),
              "proj_flashwr 2A80 3 802A00");
    EXPECT_EQ(WriteCommand(FlashProtocol::RingAware, Block::Programs, 0, 512, bytes),
              "progs_flashwr 0200 3 802A00");
    EXPECT_EQ(WriteCommand(FlashProtocol::Older, Block::Programs, 3, 0, bytes),
              "pflashwr 33000 3 802A00");
    // Programs ring 2 starts at 2 × 106536 = 0x34050, and a full packet reads 512 bytes.
    EXPECT_EQ(
        ReadCommand(FlashProtocol::RingAware, Block::Programs, 2, PacketAt(Block::Programs, 0)),
        "progs_flashrd 34050 512");
    EXPECT_EQ(ReadCommand(FlashProtocol::Older, Block::Project, 1, PacketAt(Block::Project, 21)),
              "flashrd 3A00 128");
    // Erasing writes one 512-byte packet of zeros, 1024 hex characters, at the ring's programs
    // start, 3 × 106536 = 0x4E078 for ring 3.
    EXPECT_EQ(EraseCommand(Block::Programs, 3),
              "progs_flashwr 4E078 512 " + std::string(1024, '0'));
}

TEST(TransferPlan, ProgressStopsAtItsMaximum)
{
    Progress progress;
    progress.Reset(3);
    // With three steps, progress is truncated to 33 and 66, reaches 100 on the third step and
    // stays at 100 on any further step.
    EXPECT_EQ(progress.Step(), 33);
    EXPECT_EQ(progress.Step(), 66);
    EXPECT_EQ(progress.Step(), 100);
    EXPECT_EQ(progress.Step(), 100);
}

TEST(TransferPlan, EverySealReadOfAControllerHasAnAnswerLengthOfItsOwn)
{
    // The seal words' places in their blocks: the project length, the marker through the project
    // CRC, the programs length and CRC.
    const std::pair<std::size_t, std::size_t> words[] = {
        {layout::project::kBlockLength, layout::project::kBlockLength + 2},
        {layout::project::kLayoutMarker, layout::project::kCrc + 4},
        {layout::programs::kBlockLength, layout::programs::kCrc + 4},
    };
    std::set<std::size_t> lengths;
    for (int ring = 0; ring < layout::kMaxRings; ++ring) {
        const auto reads = SealPackets(ring);
        for (std::size_t i = 0; i < reads.size(); ++i) {
            const auto& [block, packet] = reads[i];
            // Each read must lie within its block, be at most one packet long and cover its seal
            // word's byte range from the first bound up to the second.
            EXPECT_LE(packet.offset, words[i].first) << ring << ' ' << i;
            EXPECT_GE(packet.offset + packet.count, words[i].second) << ring << ' ' << i;
            EXPECT_LE(packet.offset + packet.count, BlockSize(block)) << ring << ' ' << i;
            EXPECT_LE(packet.count, layout::flash::kPacketSize) << ring << ' ' << i;
            lengths.insert(packet.count);
        }
    }
    // The 3 × kMaxRings answer lengths must all differ, so an answer's length alone tells which
    // ring and which seal read it belongs to.
    EXPECT_EQ(lengths.size(), 3u * layout::kMaxRings);
}
