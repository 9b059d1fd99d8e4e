#pragma once

// Std
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The inventory of a fleet of controllers: a CSV file in UTF-8 whose header is
// "name,link,project,tags" and whose every further row names one controller. Columns after the
// fourth are ignored, so an inventory kept by other tools may carry its own.
namespace fleet {

// How the configurator reaches one controller.
struct ControllerLink {
    bool udp = true;
    std::array<std::uint8_t, 4> address{}; // udp: the controller's address
    std::uint16_t port = 0; // udp: the controller's port
    std::string device; // serial: the device to open
    std::string text; // as the row writes it: "udp:HOST:PORT" or "serial:DEVICE"
};

struct InventoryEntry {
    int line = 0; // where the row begins in the file, from 1
    std::string name; // also the name of the files written for the controller
    ControllerLink link;
    std::string project; // the project file of record as written (relative to the inventory's
                         // folder unless absolute); empty when the row names none
    std::vector<std::string> tags;
};

// Why a line of the file cannot be used.
struct InventoryProblem {
    int line = 0;
    std::string text;
};

// Every row read, or the problems that make the file unusable: while there is any, a command
// must not act on the entries (a fleet half-driven from a broken file is worse than none).
struct Inventory {
    std::vector<InventoryEntry> entries;
    std::vector<InventoryProblem> problems;
};

[[nodiscard]] Inventory ParseInventory(std::string_view text);

// The link of "udp:HOST:PORT" (HOST four decimal groups, PORT 1..65535) or "serial:DEVICE", or
// nothing when the text is neither.
[[nodiscard]] std::optional<ControllerLink> ParseControllerLink(std::string_view text);

// The entries whose name or one of whose tags is among words, in the inventory's order; all of
// them when words is empty.
[[nodiscard]] std::vector<InventoryEntry> SelectEntries(const std::vector<InventoryEntry>& entries,
                                                        const std::vector<std::string>& words);
// The words that match no name and no tag: a misspelt one would otherwise leave a controller
// out without a word.
[[nodiscard]] std::vector<std::string> UnmatchedWords(const std::vector<InventoryEntry>& entries,
                                                      const std::vector<std::string>& words);

} // namespace fleet
