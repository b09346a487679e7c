#pragma once

namespace pf {

// A layout or scroll axis; the integer value indexes Vec2-like pairs (0 = x, 1 = y).
enum class Axis { Horizontal = 0, Vertical = 1 };

}  // namespace pf
