#pragma once

// Std
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts the characters of the serial link into the controller's lines, wherever the pieces of the
// reads fall: a line ends at its line feed, and a line feed at the start of a read ends the line
// the read before began. The carriage return before the line feed stays part of the line.
class SerialLines {
public:
    // The longest unfinished line kept; characters beyond it are dropped up to its line feed, so
    // that a peer that never ends a line cannot make the memory grow.
    static constexpr std::size_t kMaxLine = 32 * 1024;

    // The lines this piece completes, in order, each without its line feed.
    [[nodiscard]] std::vector<std::string> Add(std::string_view piece);
    // True while a line has begun and not ended.
    [[nodiscard]] bool pending() const { return !m_partial.empty(); }
    void Clear() { m_partial.clear(); }

private:
    std::string m_partial;
};
