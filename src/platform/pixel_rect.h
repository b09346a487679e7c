/*
 * Integer rectangle arithmetic on half-open spans: Right and Bottom lie one past the last pixel,
 * so x = 2, w = 3 covers columns 2 to 4. A width or height of zero or less makes a rectangle
 * empty.
 */
#pragma once

#include <algorithm>

namespace pf {

// A rectangle of whole screen pixels as the renderer addresses them: (x, y) is the top-left
// pixel, y grows downwards.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    // Widened before the multiplication, so a large product does not overflow int.
    constexpr long long Area() const { return Empty() ? 0 : static_cast<long long>(w) * h; }
    constexpr int Right() const { return x + w; }
    constexpr int Bottom() const { return y + h; }
    // Strict comparisons: rectangles that only share an edge do not intersect.
    constexpr bool Intersects(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
    }
    constexpr bool Contains(const PixelRect& o) const {
        return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
    }
    constexpr PixelRect Union(const PixelRect& o) const {
        // An empty operand is skipped, so its position cannot stretch the bounding box.
        if (Empty()) return o;
        if (o.Empty()) return *this;
        const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        return {x0, y0, std::max(Right(), o.Right()) - x0, std::max(Bottom(), o.Bottom()) - y0};
    }
    constexpr PixelRect Intersection(const PixelRect& o) const {
        const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const int x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
        // Disjoint or merely touching inputs give the all-zero rectangle, not negative sizes.
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace pf
