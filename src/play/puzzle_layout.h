#pragma once

#include "platform/rect.h"
#include "platform/vec2.h"

namespace pf {

// Where the puzzle screen's regions go on a canvas of a shape (canvas units, origin at the
// bottom-left). Wide landscape windows at the design's height keep the phone design the screen was drawn for
// (menu column left, tray column right, the aspect bands on top); squarer landscape windows keep the columns
// without the bands; portrait windows put the controls in a bar along the top and the tray in a strip along
// the bottom.
struct PuzzleLayout {
    enum class Shape { Design, Landscape, Portrait };

    static constexpr float MenuWidth = 100;    // the menu column
    static constexpr float PanelWidth = 220;   // the tray column
    static constexpr float BarHeight = 120;    // the portrait control bar
    static constexpr float StripHeight = 260;  // the portrait tray strip
    static constexpr float Margin = 24;        // around the board: its frame and a gap
    // Width ÷ height from which the design applies (the aspect bands start at 0.58 = h ÷ w).
    static constexpr float DesignAspect = 1 / 0.58f;
    // The design's canvas height; a lower canvas (a large interface size) keeps the columns but
    // not the design's own fit, which needs the whole height.
    static constexpr float DesignHeight = 1080;
    // The menu column's height as laid out; on a lower canvas the column is scaled to fit.
    static constexpr float MenuColumnHeight = 720;
    // Width ÷ height below which the screen turns portrait.
    static constexpr float PortraitAspect = 1.15f;

    Shape shape = Shape::Design;
    Rect menu;   // the controls: a column, or the portrait bar
    Rect panel;  // the tray and the banner: a column, or the portrait strip
    Rect board;  // the space the board is fitted into, its frame included

    bool TrayAlongTheBottom() const { return shape == Shape::Portrait; }

    static Shape ShapeOf(Vec2 canvas);
    static PuzzleLayout For(Vec2 canvas);
};

}  // namespace pf
