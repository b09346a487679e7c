/*
 * Applies fade, offset and clip to a quad, in that order, before it enters the frame's list; fully
 * transparent quads and those wholly outside an active clip are dropped on the way.
 */
#include "platform/ui/ui_draw_context.h"

#include <algorithm>

namespace pf {

void UiDrawContext::Add(DrawQuad quad) const {
    quad.color.a *= groupAlpha;
    if (quad.color.a <= 0) return;
    if (offset.x != 0 || offset.y != 0)
        for (Vec2& c : quad.corners) c = c + offset;
    if (clipped) {
        const auto& c = quad.corners;
        float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        float maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        float maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        Vec2 cmin = clip.Min(), cmax = clip.Max();
        // Touching the edge counts as outside, since no area would remain.
        if (maxX <= cmin.x || minX >= cmax.x || maxY <= cmin.y || minY >= cmax.y) return;
        bool axisAligned = c[0].x == c[1].x && c[2].x == c[3].x && c[1].y == c[2].y && c[0].y == c[3].y;
        if (axisAligned && (minX < cmin.x || maxX > cmax.x || minY < cmin.y || maxY > cmax.y)) {
            float w = maxX - minX, h = maxY - minY;
            float x0 = std::max(minX, cmin.x), x1 = std::min(maxX, cmax.x);
            float y0 = std::max(minY, cmin.y), y1 = std::min(maxY, cmax.y);
            // Corners may be mirrored; map through the bottom-left → top-right direction.
            bool flipX = c[0].x > c[3].x, flipY = c[0].y > c[1].y;
            // The shares of the quad that are kept: one spanning 0 to 100 with the clip starting
            // at 25 gives u0 = 0.25 and u1 = 1.
            float u0 = (x0 - minX) / w, u1 = (x1 - minX) / w;
            float v0 = (y0 - minY) / h, v1 = (y1 - minY) / h;
            // A mirrored quad has its texture's start at the right, so the same cut keeps 0 to
            // 0.75 instead.
            if (flipX) std::swap(u0, u1), u0 = 1 - u0, u1 = 1 - u1;
            if (flipY) std::swap(v0, v1), v0 = 1 - v0, v1 = 1 - v1;
            Rect s = quad.source;
            quad.source = {s.x + s.width * u0, s.y + s.height * v0, s.width * (u1 - u0),
                           s.height * (v1 - v0)};
            // Left and right trade places for a mirrored quad, so it stays mirrored after the cut.
            float lx = flipX ? x1 : x0, rx = flipX ? x0 : x1;
            float by = flipY ? y1 : y0, ty = flipY ? y0 : y1;
            quad.corners = {Vec2{lx, by}, Vec2{lx, ty}, Vec2{rx, ty}, Vec2{rx, by}};
        }
    }
    list->Add(quad);
}

}  // namespace pf
