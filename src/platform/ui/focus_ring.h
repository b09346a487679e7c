#pragma once

#include "platform/color.h"
#include "platform/rect.h"
#include "platform/ui/graphic.h"

namespace pf {

// The keyboard focus's mark: a light band inside a dark one round a world rectangle, each a few
// screen pixels wide, so that one of the two stands out on any background: against any colour
// at least one of them has a contrast of 4.3:1 or more.
class FocusRing : public Graphic {
public:
    static constexpr float BandPixels = 3;        // each band's width on the screen
    static constexpr float StrongBandPixels = 5;  // with high-contrast outlines
    static constexpr float GapPixels = 2;         // between the focused element and the ring
    static constexpr Color Light = Color{1, 1, 1, 1};
    static constexpr Color Dark = Color{0.05f, 0.05f, 0.08f, 1};

    bool shown = false;
    bool strong = false;  // the wider bands
    ::pf::Rect target;    // world rectangle of what has the focus

    FocusRing() { raycastTarget = false; }
    bool HitTest(Vec3) const override { return false; }
    void Draw(const UiDrawContext& context) override;
};

}  // namespace pf
