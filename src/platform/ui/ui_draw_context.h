#pragma once

#include "platform/draw_list.h"
#include "platform/rect.h"

namespace pf {

class RectTransform;

// What a graphic needs to add its quads: the frame's list, the alpha of the canvas groups above
// it, the screen pixels per canvas unit (text renders at that size) and the world-space clip box
// of the rectangle masks above it.
struct UiDrawContext {
    DrawList* list = nullptr;
    float groupAlpha = 1;
    float pixelScale = 1;
    bool clipped = false;
    Rect clip;
    // The graphic's own rectangle when the drawing order knows it (kept with the order, which is
    // walked again whenever a component comes or goes), so a frame need not look it up per graphic.
    RectTransform* rect = nullptr;
    // Added to every quad before the clip: a scroll view's content drawn on whole pixels.
    Vec2 offset;

    // Moves the quad by offset, multiplies the colour's alpha by groupAlpha and clips to the mask:
    // axis-aligned quads are cut (their texture source with them), rotated ones are dropped only when wholly
    // outside.
    void Add(DrawQuad quad) const;
};

}  // namespace pf
