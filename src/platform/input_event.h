#pragma once

#include <string>

#include "platform/vec2.h"

namespace pf {

// The keys the game reads besides the back key (Escape).
enum class Key { None, Plus, Minus, Space, E, H, F11, Tab, Enter, Up, Down, Left, Right, R };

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
        Wheel,           // position holds the wheel's movement (y up = away from the player)
        Focus,           // focused: the window gained (true) or lost (false) the focus
        Shown,           // shown: the window came on screen (true) or was hidden or minimised (false)
        Key,             // key went down, or, with repeat, is held and the platform repeats it
        SecondaryClick,  // the right mouse button was released at position
        Drop,            // a file or folder was dropped onto the window: path
    };
    Kind kind = Kind::PointerMove;
    Vec2 position;
    long long touchId = 0;
    int width = 0;  // Resize
    int height = 0;
    bool focused = true;    // Focus
    bool shown = true;      // Shown
    Key key = Key::None;    // Key
    bool shift = false;     // Key: a shift key was held
    bool repeat = false;    // Key, BackKey: a repeat of a held key, not a new press
    std::string path = {};  // Drop
};

}  // namespace pf
