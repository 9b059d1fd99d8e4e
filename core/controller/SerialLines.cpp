/*
 * Keeps the unfinished tail of the serial text in m_partial across calls and returns each line
 * once its line feed arrives.
 */
#include "controller/SerialLines.h"

// Std
#include <algorithm>
#include <utility>

std::vector<std::string> SerialLines::Add(std::string_view piece)
{
    const auto keep = [this](std::string_view text) {
        // The min prevents underflow once m_partial is full; the substr length is then 0, so
        // nothing more is appended.
        m_partial.append(text.substr(0, kMaxLine - std::min(kMaxLine, m_partial.size())));
    };
    std::vector<std::string> lines;
    for (auto end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
        keep(piece.substr(0, end));
        // exchange hands the line out and leaves m_partial empty for the next line.
        lines.push_back(std::exchange(m_partial, {}));
        piece.remove_prefix(end + 1);
    }
    keep(piece);
    return lines;
}
