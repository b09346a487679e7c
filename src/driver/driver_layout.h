#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/rect.h"

namespace pf {

class Engine;
class GameObject;

// The script driver's `dump layout`: the controls a player can press on the screen as it is now,
// from their laid-out rectangles, and what is wrong with them: two that overlap, or one that
// leaves the window. A control counts when it is shown and some point of it takes a press
// (what a dialog or panel covers is not on this screen) and some of it lies in the window (a
// panel slid wholly out of it is put away); inside a scroll view only its part in
// the view counts, and content scrolling under a floating card is not an overlap. A press area over nearly
// the whole window (the "tap beside the menu to close it" backdrop) is not a control.
class DriverLayout {
public:
    struct Control {
        std::string name;  // its script name, else the object's path
        Rect screen;       // pixels, origin bottom-left, clipped to its scroll view
        const GameObject* object = nullptr;
        const GameObject* scrollView = nullptr;  // the view it scrolls in, if any
    };
    // Overlaps smaller than this (in pixels, either way) are rounding, not a fault.
    static constexpr float Tolerance = 0.5f;
    static constexpr float BackdropShare = 0.9f;  // of the window's area

    explicit DriverLayout(Engine& engine) : _engine(engine) {}

    std::vector<Control> Controls() const;
    // "layout controls N problems P", a "control NAME X Y W H" line per control, then the
    // problems as "overlap A B" and "outside A X Y W H" lines.
    void Dump(std::ostream& out) const;

private:
    Engine& _engine;
};

}  // namespace pf
