/*
 * Draws a sprite or a flat colour as quads in the element's rectangle. Draw emits one plain quad
 * without a texture, up to nine patches for a sliced sprite with a border, and otherwise a single
 * quad, narrowed to the sprite's aspect if asked. PreferredSize and the sliced corners use the
 * same scale from sprite pixels to canvas units, so a layout reserves the room that the corners
 * take.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_context.h"

namespace pf {

namespace {

// A quad over a part of the element's local rectangle, through its world transform.
DrawQuad LocalQuad(const GameObject* o, float x0, float y0, float x1, float y1, const Texture* texture,
                   Rect source, Color color) {
    DrawQuad q;
    q.texture = texture;
    q.source = source;
    q.color = color;
    // Each corner is transformed by itself, so a rotated or scaled object gives a matching quad.
    q.corners = {o->TransformPoint({x0, y0, 0}).xy(), o->TransformPoint({x0, y1, 0}).xy(),
                 o->TransformPoint({x1, y1, 0}).xy(), o->TransformPoint({x1, y0, 0}).xy()};
    return q;
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    MarkLayoutDirty();
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    Rect()->SetSize({PreferredSize(Axis::Horizontal), PreferredSize(Axis::Vertical)});
}

float Image::PreferredSize(Axis axis) const {
    if (!_sprite) return 0;
    float units = 100.0f / (_sprite->pixelsPerUnit > 0 ? _sprite->pixelsPerUnit : 100.0f);
    // A sliced sprite asks only for its borders, since the middle stretches. With borders of 10
    // and 20 pixels, 50 pixels per unit and a multiplier of 2, units is 2, k is 1 and the
    // preferred width 30.
    if (_type == Type::Sliced) {
        const auto& b = _sprite->border;
        float k = units / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
        return axis == Axis::Horizontal ? (b.left + b.right) * k : (b.top + b.bottom) * k;
    }
    return (axis == Axis::Horizontal ? _sprite->rect.width : _sprite->rect.height) * units;
}

void Image::Draw(const UiDrawContext& context) {
    Color c = DrawColor();
    if (c.a <= 0) return;
    const GameObject* o = Owner();
    RectTransform* own = context.rect ? context.rect : Rect();
    ::pf::Rect r = own->LocalRect();
    // This also keeps the aspect division below from dividing by a zero height.
    if (r.width <= 0 || r.height <= 0) return;
    const Texture* texture = _sprite ? _sprite->texture.get() : nullptr;
    if (!_sprite || !texture) {
        context.Add(LocalQuad(o, r.x, r.y, r.x + r.width, r.y + r.height, nullptr, {}, c));
        return;
    }
    const ::pf::Rect& src = _sprite->rect;
    // A sliced sprite without any border falls through to the single quad, where preserveAspect
    // applies.
    if (_type == Type::Sliced && _sprite->border.Any()) {
        const auto& b = _sprite->border;
        float k = 100.0f / (_sprite->pixelsPerUnit > 0 ? _sprite->pixelsPerUnit : 100.0f) /
                  (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
        float l = b.left * k, rt = b.right * k, bt = b.bottom * k, tp = b.top * k;
        // Corners shrink together when the rectangle is smaller than the borders.
        if (l + rt > r.width) {
            // Borders of 30 and 10 in a width of 20 give s = 0.5, so they become 15 and 5 and the
            // middle column has no width left. Width and height are scaled separately.
            float s = r.width / (l + rt);
            l *= s;
            rt *= s;
        }
        if (bt + tp > r.height) {
            float s = r.height / (bt + tp);
            bt *= s;
            tp *= s;
        }
        float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
        float ys[4] = {r.y, r.y + bt, r.y + r.height - tp, r.y + r.height};
        // The source cuts use the unscaled border in sprite pixels, while xs and ys use the scaled
        // one; only the drawn corners shrink.
        float us[4] = {src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
        float vs[4] = {src.y, src.y + b.bottom, src.y + src.height - b.top, src.y + src.height};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                // Patches with no area, such as those of a zero border or a squeezed-out middle,
                // add no quad.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                ::pf::Rect s{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
                context.Add(LocalQuad(o, xs[i], ys[j], xs[i + 1], ys[j + 1], texture, s, c));
            }
        }
        return;
    }
    if (preserveAspect && src.width > 0 && src.height > 0) {
        float aspect = src.width / src.height;
        Vec2 pivot = own->Pivot();
        // The spare room is split by the pivot. A square sprite in a 200 by 100 rectangle becomes
        // 100 wide; a pivot x of 0.5 moves it right by 50, and 0 keeps it at the left edge.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    context.Add(LocalQuad(o, r.x, r.y, r.x + r.width, r.y + r.height, texture, src, c));
}

}  // namespace pf
