#pragma once

// Std
#include <algorithm>

// A rectangle of the phase diagram in whole pixels of the main window's client area.
struct DiagramRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] int right() const
    {
        return left + width;
    } // first pixel column after the rectangle
    [[nodiscard]] int bottom() const { return top + height; }
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] bool contains(int x, int y) const
    {
        return x >= left && x < right() && y >= top && y < bottom();
    }
    [[nodiscard]] DiagramRect intersected(const DiagramRect& other) const
    {
        const int l = std::max(left, other.left);
        const int t = std::max(top, other.top);
        const int r = std::min(right(), other.right());
        const int b = std::min(bottom(), other.bottom());
        return {l, t, std::max(r - l, 0), std::max(b - t, 0)};
    }
    bool operator==(const DiagramRect&) const = default;
};
