#include "play/puzzle_layout.h"

#include <algorithm>

namespace pf {

PuzzleLayout::Shape PuzzleLayout::ShapeOf(Vec2 canvas) {
    const float aspect = canvas.y > 0 ? canvas.x / canvas.y : DesignAspect;
    if (aspect >= DesignAspect && canvas.y >= DesignHeight - 1) return Shape::Design;
    if (aspect >= PortraitAspect) return Shape::Landscape;
    return Shape::Portrait;
}

PuzzleLayout PuzzleLayout::For(Vec2 canvas) {
    PuzzleLayout l;
    l.shape = ShapeOf(canvas);
    const float w = canvas.x, h = canvas.y;
    if (l.shape == Shape::Portrait) {
        l.menu = {0, h - BarHeight, w, BarHeight};
        l.panel = {0, 0, w, StripHeight};
        l.board = {Margin, StripHeight + Margin, std::max(0.0f, w - 2 * Margin),
                   std::max(0.0f, h - BarHeight - StripHeight - 2 * Margin)};
        return l;
    }
    l.menu = {0, 0, MenuWidth, h};
    l.panel = {w - PanelWidth, 0, PanelWidth, h};
    l.board = {MenuWidth + Margin, Margin, std::max(0.0f, w - MenuWidth - PanelWidth - 2 * Margin),
               std::max(0.0f, h - 2 * Margin)};
    return l;
}

}  // namespace pf
