#pragma once

#include "platform/handle.h"
#include "platform/ui/graphic.h"

namespace pf {

class BoardFocus;

// Where a tile or piece held by keys would land: the outline of its cells on the board, drawn
// over the board and what is held, inside the cells' edges and clipped to the board's frame.
// Plain, a light band with a dark line inside it; strong (high-contrast outlines), a dark, a
// light and a dark band, each wider, so that the target shows on any photo.
class BoardDropMark : public Graphic {
public:
    struct Band {
        float pixels;  // width on the screen
        Color color;
    };
    static constexpr Band Plain[] = {{3, Color{1, 1, 1, 1}}, {1, Color{0.05f, 0.05f, 0.08f, 1}}};
    static constexpr Band Strong[] = {
        {4, Color{0.05f, 0.05f, 0.08f, 1}}, {4, Color{1, 1, 1, 1}}, {2, Color{0.05f, 0.05f, 0.08f, 1}}};

    Handle<BoardFocus> focus;
    bool strong = false;

    BoardDropMark() { raycastTarget = false; }
    bool HitTest(Vec3) const override { return false; }
    void Draw(const UiDrawContext& context) override;

protected:
    void Start() override;
};

}  // namespace pf
