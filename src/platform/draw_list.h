#pragma once

#include <array>
#include <vector>

#include "platform/color.h"
#include "platform/rect.h"
#include "platform/vec2.h"

namespace pf {

class Texture;

// One textured, tinted quad in world units. Corners: bottom-left, top-left, top-right,
// bottom-right. source is in texture pixels from the bottom-left; a null texture draws a
// flat colour.
struct DrawQuad {
    const Texture* texture = nullptr;
    Rect source;
    std::array<Vec2, 4> corners;
    Color color;
};

// A scroll view's viewport and where its content lies this frame, in world units: what moved
// with the content may be moved on the screen as pixels rather than drawn again. A hint only: the
// damage tracker checks every quad against it.
struct ScrollArea {
    Rect viewport;
    Vec2 origin;
};

// What a frame draws, back to front. Built by the UI each frame, read by the renderer.
class DrawList {
public:
    void Clear() {
        _quads.clear();
        _scrolls.clear();
    }
    void Add(const DrawQuad& quad) { _quads.push_back(quad); }
    const std::vector<DrawQuad>& Quads() const { return _quads; }
    std::size_t Size() const { return _quads.size(); }
    void Reserve(std::size_t n) { _quads.reserve(n); }
    void AddScroll(const ScrollArea& area) { _scrolls.push_back(area); }
    const std::vector<ScrollArea>& Scrolls() const { return _scrolls; }

private:
    std::vector<DrawQuad> _quads;
    std::vector<ScrollArea> _scrolls;
};

}  // namespace pf
