#pragma once

// lib
#include "model/Structures.h"

// Std
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a ring image travels to and from the controller's flash: packets of at most 512 bytes,
// their addresses in the two flash command sets, and the command texts that carry them.
namespace transfer {

// Which flash command set the controller speaks; found by probing before every transfer.
enum class FlashProtocol : int {
    Unknown = 0,
    Older = 1, // absolute addresses of a single ring
    RingAware = 2, // addresses reach the blocks of all four rings
};

enum class Block { Project, Programs };

// Attempts per packet: a project block packet gets more, it is the one the controller checks
// first when it starts.
inline constexpr int kProjectAttempts = 7;
inline constexpr int kProgramsAttempts = 5;
inline constexpr int kProbeAttempts = 7;

inline constexpr const char* kProbeRingAware = "proj_flashrd 0 0";
inline constexpr const char* kProbeOlder = "pflashwr 0x1000 0 00";
inline constexpr const char* kGetVersion = "get ver";

struct Packet {
    std::size_t offset = 0; // inside its block
    std::size_t count = 0; // bytes
};

[[nodiscard]] std::size_t BlockSize(Block block);
[[nodiscard]] int PacketCount(Block block);
[[nodiscard]] int Attempts(Block block);
// Packet i of a block (0 .. PacketCount − 1).
[[nodiscard]] Packet PacketAt(Block block, int i);

// The flash address of the byte at `offset` of a block of ring index `ring` (0..3).
[[nodiscard]] std::uint32_t PacketAddress(FlashProtocol protocol, Block block, int ring,
                                          std::size_t offset);
// At least four upper-case hexadecimal digits, no prefix: 0 → 0000, 106536 → 1A028.
[[nodiscard]] std::string AddressText(std::uint32_t address);

// "proj_flashwr ADDR COUNT HEX" and its siblings; bytes.size() is the count.
[[nodiscard]] std::string WriteCommand(FlashProtocol protocol, Block block, int ring,
                                       std::size_t offset, layout::ConstBytes bytes);
// "proj_flashrd ADDR COUNT" and its siblings.
[[nodiscard]] std::string ReadCommand(FlashProtocol protocol, Block block, int ring,
                                      const Packet& packet);
// Erasing writes 512 zero bytes at the start of a block with the ring-aware set; the older set
// reaches a single ring and cannot erase another one.
[[nodiscard]] std::string EraseCommand(Block block, int ring);

// A read answer carries the packet as hex text, possibly followed by one more character (the
// carriage return a serial answer keeps). An answer of the right length whose packet is not all
// hexadecimal digits does not fit: decoding it would leave bytes of the packet unwritten.
[[nodiscard]] bool ReadAnswerFits(std::string_view answer, std::size_t count);

// Counter and maximum of a transfer's progress bar; a step stops at the maximum.
class Progress {
public:
    void Reset(int maximum);
    // Raises the counter by one (unless at the maximum) and returns the bar's percentage.
    int Step();

private:
    int m_counter = 0;
    int m_maximum = 1;
};

// Progress steps of packet `packet` (0 .. 230) of ring index `ring` during a read-back: two per
// packet for the first ring and one for the second (so that two rings fill three quarters of a
// four-ring bar), then one every second packet, so that four rings reach the end evenly.
[[nodiscard]] int ReadProgressSteps(int ring, int packet);

} // namespace transfer
