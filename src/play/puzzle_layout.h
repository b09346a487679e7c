#pragma once

#include "platform/rect.h"
#include "platform/vec2.h"

namespace pf {

// Where the puzzle screen's regions go on a canvas of a shape (canvas units, origin at the
// bottom-left): the one place that decides it. The canvas already carries the interface size (a
// larger one makes the canvas smaller); the larger-tray setting widens the tray's room. Landscape
// windows put the controls in a column on the left and the tray with the banner in a column flush
// with the right edge; portrait windows put the controls in a bar along the top (in rows when one
// row would shrink them too far) and the tray in a strip along the bottom, the banner beside it or,
// in a narrow window, under it. The board is fitted into what is left, keeping its margin. A
// landscape window wider than the board can use (the board is as high as the canvas lets it be)
// gives the spare width to the tray: a wider column with larger tiles. On a touch screen the
// controls are never drawn smaller than a fingertip: the column widens and the bar takes more rows
// rather than shrink them below the least side asked for.
struct PuzzleLayout {
    enum class Shape { Landscape, Portrait };

    static constexpr float MenuWidth = 100;    // the menu column
    static constexpr float PanelWidth = 220;   // the tray column
    static constexpr float BarHeight = 120;    // one row of the portrait control bar
    static constexpr float StripHeight = 260;  // the portrait tray strip, without a banner under it
    static constexpr float StripShare = 0.3f;  // of a low canvas's height, the strip at least (and a slot)
    static constexpr float Margin = 18;        // around the board: its frame (14) and a gap
    static constexpr float PortraitAspect = 1.15f;  // width ÷ height below which the screen turns portrait
    // The menu column's height as laid out (its items, the progress badge and exit apart); on a
    // lower canvas the column is scaled to fit.
    static constexpr float MenuColumnHeight = 790;

    // The controls: their design size, the step between them and the space from the menu's ends.
    static constexpr float ItemSize = 88;
    static constexpr float ItemStep = 110;
    static constexpr float MenuEdge = 70;
    static constexpr float ItemGap = 10;  // at least, between items closed up in a short bar
    // A bar row never shrinks its items below this; more rows come instead.
    static constexpr float MinItemScale = 0.45f;

    // The banner box: its height in the tray column, its width beside the tray strip.
    static constexpr float BannerHeight = 150;
    static constexpr float BannerWidth = 200;
    static constexpr float BannerGap = 48;  // clear between the tray, where tiles are grabbed, and the banner
    static constexpr float BannerEdge = 14;  // from the panel's edge
    static constexpr float TrayInset = 8;    // the tray from the panel's edges
    // A tray tile's slot at the design size, the space between slots and before the first.
    static constexpr float TraySlot = 100;
    static constexpr float TraySpacing = 8;
    static constexpr float TrayPadding = 14;
    // A wide window's larger tray: what it leaves empty beside the board (both sides together),
    // and how far it grows: up to MaxSlotGrowth times the design's slot, and never so far that
    // fewer than MinShownSlots slots show in the column.
    static constexpr float SpareKept = 120;
    static constexpr float MaxSlotGrowth = 2;
    static constexpr float MinShownSlots = 4;
    // A tray strip shorter than this many tray slots puts the banner under it, unless that would
    // leave the board less than MinBoardHeight of the canvas's height; the banner then narrows
    // to at most BannerShare of the width.
    static constexpr float MinStripSlots = 3;
    static constexpr float MinBoardHeight = 0.3f;
    static constexpr float BannerShare = 0.35f;

    Shape shape = Shape::Landscape;
    Rect menu;                  // the controls: a column, or the portrait bar
    Rect panel;                 // the tray and the banner: a column, or the portrait strip
    Rect tray;                  // inside the panel
    Rect banner;                // inside the panel
    Rect board;                 // the space the board is fitted into, its frame included
    float traySlot = TraySlot;  // the tray tiles' slot: the player's, or a wide window's when larger
    // The menu's items: how many rows of how many, the step between them along a row and between
    // rows, their scale; the column's own scale (a low canvas scales the whole column).
    int menuRows = 1;
    int itemsPerRow = 0;
    float itemStep = ItemStep;
    float itemScale = 1;
    float columnScale = 1;

    bool TrayAlongTheBottom() const { return shape == Shape::Portrait; }
    bool BannerUnderTheTray() const { return shape == Shape::Portrait && banner.y + banner.height <= tray.y; }

    static Shape ShapeOf(Vec2 canvas);
    // The scale the controls are drawn at, the column's included.
    float ControlScale() const { return itemScale * columnScale; }

    // menuItems: the controls of the menu, the far-end one (exit) included; traySlot: the side of a
    // tray tile's slot as the larger-tray setting makes it; leastControl: on a touch screen, the
    // least side of a control in canvas units (0: a mouse).
    static PuzzleLayout For(Vec2 canvas, int menuItems = 7, float traySlot = TraySlot,
                            float leastControl = 0);
};

}  // namespace pf
