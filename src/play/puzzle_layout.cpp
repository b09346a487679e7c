#include "play/puzzle_layout.h"

#include <algorithm>
#include <cmath>

#include "state/const.h"

namespace pf {

namespace {

// The item scale that p items a row get across a bar of this width, the ends' space shrinking with
// the items (MenuEdge at full size).
float RowScale(float width, int p) {
    const float ends = 2 * (PuzzleLayout::MenuEdge - PuzzleLayout::ItemSize * 0.5f);
    return (width - ends - PuzzleLayout::ItemGap * static_cast<float>(p - 1)) /
           (PuzzleLayout::ItemSize * static_cast<float>(p));
}

}  // namespace

PuzzleLayout::Shape PuzzleLayout::ShapeOf(Vec2 canvas) {
    const float aspect = canvas.y > 0 ? canvas.x / canvas.y : 1;
    return aspect >= PortraitAspect ? Shape::Landscape : Shape::Portrait;
}

PuzzleLayout PuzzleLayout::For(Vec2 canvas, int menuItems, float traySlot, float leastControl) {
    PuzzleLayout l;
    // The scale that draws an item at the least side a finger needs (none for a mouse).
    const float touchScale = std::max(0.0f, leastControl) / ItemSize;
    l.shape = ShapeOf(canvas);
    l.traySlot = traySlot;
    const float w = canvas.x, h = canvas.y;
    const int n = std::max(1, menuItems);
    if (l.shape == Shape::Landscape) {
        l.columnScale = h > 0 ? std::min(1.0f, h / MenuColumnHeight) : 1.0f;
        l.itemsPerRow = n;
        // A finger's items grow inside the column (their step leaves room for it), and the column
        // with them. A column scaled to a low canvas is narrower too, and leaves the board that room.
        float columnWidth = MenuWidth;
        if (touchScale > l.columnScale) {
            l.itemScale = touchScale / l.columnScale;
            columnWidth = std::max(MenuWidth, ItemSize * l.itemScale + 2 * ItemGap);
        }
        const float menuWidth = columnWidth * l.columnScale;
        const float below = BannerEdge + BannerHeight + BannerGap;
        const float trayHeight = std::max(0.0f, h - below - TrayInset);
        const float boardHeight = std::max(0.0f, h - 2 * Margin);
        // The board is height-bound by its picture's shape; the width it cannot use, beyond a small
        // margin, widens the tray's column and its slots alike.
        constexpr float PictureAspect =
            static_cast<float>(Const::ImageSize.x) / static_cast<float>(Const::ImageSize.y);
        const float spare = w - menuWidth - PanelWidth - 2 * Margin - boardHeight * PictureAspect;
        const float shownCap = (trayHeight - 2 * TrayPadding) / MinShownSlots - TraySpacing;
        const float cap = std::min(MaxSlotGrowth * TraySlot, shownCap);
        const float wideSlot = std::clamp(TraySlot * (PanelWidth + spare - SpareKept) / PanelWidth, TraySlot,
                                          std::max(TraySlot, cap));
        const float panelWidth = PanelWidth * wideSlot / TraySlot;
        l.traySlot = std::max(traySlot, wideSlot);
        l.menu = {0, 0, menuWidth, h};
        l.panel = {w - panelWidth, 0, panelWidth, h};
        l.banner = {l.panel.x + 12, BannerEdge, panelWidth - 24, BannerHeight};
        l.tray = {l.panel.x + TrayInset, below, panelWidth - 2 * TrayInset, trayHeight};
        l.board = {menuWidth + Margin, Margin, std::max(0.0f, w - menuWidth - panelWidth - 2 * Margin),
                   boardHeight};
        return l;
    }

    // The bar: as many items a row as keep them at MinItemScale or larger (a finger's size on a
    // touch screen).
    const float leastScale = std::max(MinItemScale, touchScale);
    int p = n;
    while (p > 1 && RowScale(w, p) < leastScale) --p;
    l.itemsPerRow = p;
    l.menuRows = (n + p - 1) / p;
    l.itemScale = std::max(std::clamp(RowScale(w, p), 0.1f, 1.0f), touchScale);
    const float ends = 2 * (MenuEdge - ItemSize * 0.5f * (1 - l.itemScale));
    l.itemStep = p > 1 ? std::min(ItemStep, (w - ends) / static_cast<float>(p - 1)) : 0;
    const float rowStep = ItemSize * l.itemScale + 2 * ItemGap;
    const float barHeight =
        l.menuRows == 1 ? BarHeight : static_cast<float>(l.menuRows) * rowStep + (BarHeight - ItemSize);
    l.menu = {0, h - barHeight, w, barHeight};

    // The strip: the banner beside the tray, or under it when the tray would be too short. A low
    // canvas gets a lower strip, a tray slot high at least.
    const float stripHeight = std::min(StripHeight, std::max(traySlot + 2 * TrayInset + 24, StripShare * h));
    const float stripTray = stripHeight - 2 * TrayInset;
    const float under = BannerEdge + BannerHeight + BannerGap + stripTray + TrayInset;
    const bool roomUnder = h - barHeight - under - 2 * Margin >= MinBoardHeight * h;
    const float bannerWidth = std::min(BannerWidth, BannerShare * w);
    const float side = bannerWidth + 2 * BannerEdge - TrayInset + BannerGap;
    if (w - side >= MinStripSlots * traySlot || !roomUnder) {
        l.panel = {0, 0, w, stripHeight};
        l.tray = {TrayInset, TrayInset, w - side, stripTray};
        l.banner = {w - BannerEdge - bannerWidth, BannerEdge, bannerWidth, stripHeight - 2 * BannerEdge};
    } else {
        const float bw = std::min(w - 2 * BannerEdge, 2 * BannerWidth);
        l.banner = {(w - bw) * 0.5f, BannerEdge, bw, BannerHeight};
        l.tray = {TrayInset, BannerEdge + BannerHeight + BannerGap, w - 2 * TrayInset, stripTray};
        l.panel = {0, 0, w, under};
    }
    l.board = {Margin, l.panel.height + Margin, std::max(0.0f, w - 2 * Margin),
               std::max(0.0f, h - barHeight - l.panel.height - 2 * Margin)};
    return l;
}

}  // namespace pf
