#pragma once

#include "platform/draw_list.h"
#include "platform/rect.h"

namespace pf {

// What a graphic needs to add its quads: the frame's list, the alpha of the canvas groups above
// it, the screen pixels per canvas unit (text renders at that size) and the world-space clip box
// of the rectangle masks above it.
struct UiDrawContext {
    DrawList* list = nullptr;
    float groupAlpha = 1;
    float pixelScale = 1;
    bool clipped = false;
    Rect clip;
    // Added to every quad before the clip: a scroll view's content drawn on whole pixels.
    Vec2 offset;

    // Moves the quad by offset, multiplies the colour's alpha by groupAlpha and clips to the mask:
    // axis-aligned quads are cut (their texture source with them), rotated ones are dropped only when wholly
    // outside.
    void Add(DrawQuad quad) const;
};

}  // namespace pf
