/*
 * Turns the ring image's two blocks into packet-sized flash commands. Block size and the packet
 * size fix each packet's offset and byte count. PacketAddress maps an offset to a flash address in
 * one of two ways, depending on the probed command set. WriteCommand, ReadCommand and EraseCommand
 * join a command name, that address, the count and, for writes, the hex bytes. ReadAnswerFits
 * checks a read's reply before it is decoded, and Progress with ReadProgressSteps drives the
 * percentage bar.
 */
#include "controller/TransferPlan.h"

// lib
#include "controller/AnswerText.h"

// Std
#include <cstdio>

namespace transfer {

namespace {

const char* WriteCommandName(FlashProtocol protocol, Block block)
{
    // The older set has one write command for both blocks; the block is told apart only by its
    // address.
    if (protocol == FlashProtocol::Older)
        return "pflashwr";
    return block == Block::Project ? "proj_flashwr" : "progs_flashwr";
}

const char* ReadCommandName(FlashProtocol protocol, Block block)
{
    if (protocol == FlashProtocol::Older)
        return "flashrd";
    return block == Block::Project ? "proj_flashrd" : "progs_flashrd";
}

std::string CommandHead(const char* name, std::uint32_t address, std::size_t count)
{
    return std::string(name) + ' ' + AddressText(address) + ' ' + std::to_string(count);
}

} // namespace

std::size_t BlockSize(Block block)
{
    return block == Block::Project ? layout::kProjectBlockSize : layout::kProgramsBlockSize;
}

int PacketCount(Block block)
{
    return layout::flash::PacketCount(BlockSize(block));
}

int Attempts(Block block)
{
    return block == Block::Project ? kProjectAttempts : kProgramsAttempts;
}

Packet PacketAt(Block block, int i)
{
    using layout::flash::kPacketSize;
    const std::size_t offset = kPacketSize * static_cast<std::size_t>(i);
    // The last packet takes what is left of the block: with a 1300-byte block, packet 2 starts at
    // 1024 and carries 276 bytes.
    return {offset, std::min(kPacketSize, BlockSize(block) - offset)};
}

std::uint32_t PacketAddress(FlashProtocol protocol, Block block, int ring, std::size_t offset)
{
    // The older set ignores `ring` and adds the offset to a fixed base per block.
    if (protocol == FlashProtocol::Older)
        return static_cast<std::uint32_t>((block == Block::Project
                                               ? layout::flash::kOlderProjectAddress
                                               : layout::flash::kOlderProgramsAddress)
                                          + offset);
    // Ring-aware blocks of one kind lie end to end by ring: ring 2 at offset 512 is 2 × BlockSize
    // + 512.
    return static_cast<std::uint32_t>(BlockSize(block) * static_cast<std::size_t>(ring) + offset);
}

std::string AddressText(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(address));
    return text;
}

std::string WriteCommand(FlashProtocol protocol, Block block, int ring, std::size_t offset,
                         layout::ConstBytes bytes)
{
    std::string command = CommandHead(WriteCommandName(protocol, block),
                                      PacketAddress(protocol, block, ring, offset), bytes.size());
    command.push_back(' ');
    command += ToHexText(bytes);
    return command;
}

std::string ReadCommand(FlashProtocol protocol, Block block, int ring, const Packet& packet)
{
    return CommandHead(ReadCommandName(protocol, block),
                       PacketAddress(protocol, block, ring, packet.offset), packet.count);
}

std::string EraseCommand(Block block, int ring)
{
    const std::array<std::uint8_t, layout::flash::kPacketSize> zeros{};
    return WriteCommand(FlashProtocol::RingAware, block, ring, 0, zeros);
}

bool ReadAnswerFits(std::string_view answer, std::size_t count)
{
    // Clearing the lowest bit accepts exactly 2·count or 2·count+1 characters: for count 3,
    // lengths 6 and 7 fit. Only the first 2·count characters must be hex.
    return (answer.size() & ~std::size_t{1}) == 2 * count && IsHexText(answer.substr(0, 2 * count));
}

void Progress::Reset(int maximum)
{
    m_counter = 0;
    // A maximum of at least 1 keeps Step from dividing by zero.
    m_maximum = std::max(maximum, 1);
}

int Progress::Step()
{
    if (m_counter < m_maximum)
        ++m_counter;
    // Integer percentage: with maximum 3, one step gives 33.
    return m_counter * 100 / m_maximum;
}

int ReadProgressSteps(int ring, int packet)
{
    switch (ring) {
    case 0:
        return 2;
    case 1:
        return 1;
    default:
        // Odd packets give one step and even ones none.
        return packet % 2;
    }
}

} // namespace transfer
