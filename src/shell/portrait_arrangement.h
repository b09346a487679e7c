#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/vec2.h"

namespace pf {

class RectTransform;

// On a touch screen held upright a panel built for a landscape window does not shrink to the
// width: it takes a portrait arrangement of its own, its parts stacked in a panel as wide as the
// phone. Each part has its portrait place (anchored at a point of the panel); the landscape one is
// the place it was built with and comes back when the screen turns. A mouse keeps the landscape
// arrangement in every window, shrunk to fit as before.
class PortraitArrangement : public Component {
public:
    struct Part {
        Handle<RectTransform> rect;
        Vec2 anchor;      // a point of the panel, 0..1 on each side
        Vec2 position;    // from the anchor
        Vec2 size{0, 0};  // 0: the part keeps its size
    };
    Vec2 portraitSize{0, 0};  // the owner's (the panel's); 0: it keeps its size
    std::vector<Part> parts;

    // The owner's parent is the room it is arranged for (the window's canvas).
    // Whether a screen of this room (canvas units) with this least control side (TouchTarget)
    // takes the portrait arrangement.
    static bool Wanted(Vec2 room, float leastSide);
    bool IsPortrait() const { return _portrait; }

protected:
    void LateUpdate() override;

private:
    struct Place {
        Vec2 anchorMin, anchorMax, position, size;
    };
    static Place Take(const RectTransform& rt);
    static void Put(RectTransform& rt, const Place& place);

    bool _portrait = false;
    Place _panel{};
    std::vector<Place> _landscape;
};

}  // namespace pf
