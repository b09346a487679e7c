#pragma once

#include "platform/vec2.h"

namespace pf {

// One input event, from SDL or injected by tests and the script driver. Positions are screen
// pixels with the origin at the bottom-left corner and y upwards.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        BackKey,
        Quit,
        Resize,
        Wheel,  // position holds the wheel's movement (y up = away from the player)
        Focus,  // focused: the window gained (true) or lost (false) the focus
    };
    Kind kind = Kind::PointerMove;
    Vec2 position;
    long long touchId = 0;
    int width = 0;  // Resize
    int height = 0;
    bool focused = true;  // Focus
};

}  // namespace pf
