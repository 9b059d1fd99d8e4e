#pragma once

// Std
#include <limits>
#include <string>

// The bounds of a whole-number setting given on a command line (the command-line tool's options,
// the emulator's): one rule of what lies inside and one way to say it.
struct ValueRange {
    int low;
    int high; // the largest int: no upper bound worth saying

    [[nodiscard]] constexpr bool Contains(long long value) const
    {
        return value >= low && value <= high;
    }
    [[nodiscard]] constexpr bool unbounded() const
    {
        return high == std::numeric_limits<int>::max();
    }
};

// "from 1 to 4", or "at least 1" for a range without an upper bound.
[[nodiscard]] std::string RangeText(const ValueRange& range);
