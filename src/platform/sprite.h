#pragma once

#include <memory>

#include "platform/rect.h"
#include "platform/texture.h"
#include "platform/vec2.h"

namespace pf {

// Nine-slice borders in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

// A displayable part of a texture: rect in texture pixels (from the bottom-left), a pivot in
// 0..1 of the rect, and a pixels-per-unit scale.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SpriteBorder border;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          SpriteBorder border = {}) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        s->pixelsPerUnit = pixelsPerUnit;
        s->border = border;
        return s;
    }
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture) {
        Rect r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        return Create(std::move(texture), r);
    }
};

}  // namespace pf
