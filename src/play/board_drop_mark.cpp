#include "play/board_drop_mark.h"

#include <algorithm>
#include <span>
#include <vector>

#include "board/board.h"
#include "platform/draw_list.h"
#include "platform/ui/ui_draw_context.h"
#include "play/board_focus.h"
#include "state/accessibility_settings.h"

namespace pf {

namespace {

struct Cells {
    std::vector<Vec2> list;
    bool Has(float x, float y) const { return std::find(list.begin(), list.end(), Vec2{x, y}) != list.end(); }
};

void Quad(const UiDrawContext& context, Rect frame, Color color, float x0, float y0, float x1, float y1) {
    // The board's frame clips what a zoomed board hides.
    x0 = std::max(x0, frame.x);
    y0 = std::max(y0, frame.y);
    x1 = std::min(x1, frame.x + frame.width);
    y1 = std::min(y1, frame.y + frame.height);
    if (x1 <= x0 || y1 <= y0) return;
    DrawQuad q;
    q.color = color;
    q.corners = {Vec2{x0, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}};
    context.Add(q);
}

}  // namespace

void BoardDropMark::Start() {
    strong = AccessibilitySettings::Read().highContrast;
}

void BoardDropMark::Draw(const UiDrawContext& context) {
    const BoardFocus* f = focus.Get();
    const Board* board = Board::instance.Get();
    if (!f || !board) return;
    const Cells cells{f->DropCells()};
    if (cells.list.empty()) return;
    const ::pf::Rect frame{board->bottomLeftCorner.x, board->bottomLeftCorner.y, board->worldWidth,
                           board->worldHeight};
    const float unit = context.pixelScale > 0 ? 1 / context.pixelScale : 1;
    const std::span<const Band> bands = strong ? std::span<const Band>(Strong) : std::span<const Band>(Plain);
    for (const Vec2 c : cells.list) {
        const ::pf::Rect r = f->CellRect(static_cast<int>(c.x), static_cast<int>(c.y));
        if (r.width <= 0 || r.height <= 0) continue;
        // Only the outline of the cells together: a side with a target cell beyond it has none.
        // Along a side, a band stops at an outer corner, where the next side's band goes on, and
        // runs into the next cell at an inner corner, so that the bands meet at every corner.
        float a = 0;
        for (const Band& band : bands) {
            const float b = a + band.pixels * unit;
            // Each side: the outward direction (ox, oy) and the along direction (lx, ly).
            const struct { int ox, oy; } sides[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            for (const auto& s : sides) {
                if (cells.Has(c.x + s.ox, c.y + s.oy)) continue;
                const int lx = s.oy != 0 ? 1 : 0, ly = s.ox != 0 ? 1 : 0;
                auto end = [&](int dir) {
                    const float nx = c.x + dir * lx, ny = c.y + dir * ly;
                    if (!cells.Has(nx, ny)) return -a;                  // an outer corner
                    if (!cells.Has(nx + s.ox, ny + s.oy)) return 0.0f;  // straight on
                    return b;                                           // an inner corner
                };
                const float lo = end(-1), hi = end(1);
                if (s.oy != 0) {
                    const float y0 = s.oy < 0 ? r.y + a : r.y + r.height - b;
                    Quad(context, frame, band.color, r.x - lo, y0, r.x + r.width + hi, y0 + (b - a));
                } else {
                    const float x0 = s.ox < 0 ? r.x + a : r.x + r.width - b;
                    Quad(context, frame, band.color, x0, r.y - lo, x0 + (b - a), r.y + r.height + hi);
                }
            }
            a = b;
        }
    }
}

}  // namespace pf
