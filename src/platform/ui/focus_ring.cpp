/*
 * Draws the focus ring as two nested frames of plain quads, with widths set in screen pixels and
 * converted to world units.
 */
#include "platform/ui/focus_ring.h"

#include "platform/draw_list.h"
#include "platform/ui/ui_draw_context.h"

namespace pf {

namespace {

// The frame lies inside the outer rectangle; the side bars stop short of the top and bottom ones,
// so corners are not drawn twice.
void Band(const UiDrawContext& context, Rect outer, float width, Color color) {
    auto quad = [&](float x0, float y0, float x1, float y1) {
        DrawQuad q;
        q.color = color;
        q.corners = {Vec2{x0, y0}, Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}};
        context.Add(q);
    };
    const float x0 = outer.x, y0 = outer.y, x1 = outer.x + outer.width, y1 = outer.y + outer.height;
    quad(x0, y0, x1, y0 + width);                  // bottom
    quad(x0, y1 - width, x1, y1);                  // top
    quad(x0, y0 + width, x0 + width, y1 - width);  // left
    quad(x1 - width, y0 + width, x1, y1 - width);  // right
}

Rect Grown(Rect r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

void FocusRing::Draw(const UiDrawContext& context) {
    if (!shown || target.width <= 0 || target.height <= 0) return;
    const float unit = context.pixelScale > 0 ? 1 / context.pixelScale : 1;
    const float band = (strong ? StrongBandPixels : BandPixels) * unit;
    // At 2 pixels per unit a normal band is 1.5 units: the light frame's outer edge lies 2.5 units
    // out, the dark one's 4.
    const ::pf::Rect light = Grown(target, GapPixels * unit + band);
    Band(context, Grown(light, band), band, Dark);
    Band(context, light, band, Light);
}

}  // namespace pf
