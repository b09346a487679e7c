#pragma once

#include <string>

#include "platform/component.h"
#include "platform/input_event.h"
#include "platform/rect.h"

namespace pf {

// A stop of the keyboard focus that is not made of selectables (the puzzle's tray and board): it
// takes the arrows, Enter, Space, R and Escape itself while focused and says where its ring goes.
// Tab and Shift+Tab visit it as one group, in the order of the scene.
class FocusArea : public Component {
public:
    int focusPriority = 0;  // as Selectable::focusPriority

    // Whether it can hold the focus now (shown, not covered).
    virtual bool CanFocus() const = 0;
    // The world rectangle the ring goes round; empty when there is nothing to show.
    virtual Rect FocusRect() const = 0;
    // What `dump focus` says after the screen (`tray-tile 7`, `board-cell 3 0`).
    virtual std::string Describe() const = 0;
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    // A key while focused; true when it was taken. Key::None stands for Escape.
    virtual bool OnKey(Key key, bool shift) = 0;
    // While true, Tab stays here (something is held and must be dropped or put back first).
    virtual bool Holds() const { return false; }

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
