#pragma once

#include "platform/component.h"
#include "platform/vec2.h"

namespace pf {

class SceneTree;

// On a touch screen a control is never smaller than a fingertip: each side of its rectangle, as
// drawn, at least LeastSide canvas units, grown about its middle (its hit area and its look
// alike); a panel scaled down to fit the window asks for a larger rectangle. A mouse keeps the
// size the control is laid out with (a fixed one or a share of its parent), and so does a control
// already large enough.
class TouchTarget : public Component {
public:
    // The smallest control the screens are drawn with, in canvas units: the touch floor keeps it
    // a fingertip's size.
    static constexpr float SmallestControl = 100;

    // The least side, in canvas units, of a control on a canvas drawn at pixelsPerUnit with this
    // touch floor (pixels per unit): 0 for a mouse (no floor). A canvas drawn larger than the
    // floor (a tablet, a larger interface size) needs fewer units for the same fingertip.
    static float LeastSide(float touchFloor, float pixelsPerUnit);
    // The same for the screen the tree shows now.
    static float LeastSide(const SceneTree& tree);
    // The designed size with each side grown, where it must, to `least` units as drawn at
    // drawnScale (the control's scale in canvas units).
    static Vec2 Grown(Vec2 designed, float drawnScale, float least);

    // The point of the rectangle (0..1 on each side) that stays where it is as it grows: its
    // middle, or an edge when a neighbour stands close on the other side.
    Vec2 keep{0.5f, 0.5f};

protected:
    void LateUpdate() override;

private:
    // What growing has added to the rectangle as laid out (its anchors may stretch it), and how far
    // growing from `keep` has moved its pivot.
    Vec2 _added{0, 0};
    Vec2 _moved{0, 0};
    float _lastScale = -1;
};

}  // namespace pf
