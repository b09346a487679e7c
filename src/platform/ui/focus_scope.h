#pragma once

#include "platform/component.h"

namespace pf {

// A modal part of the screen (a dialog): while it holds a reachable stop, the keyboard focus
// stays among the stops inside the topmost such scope (see FocusSystem), whatever lies around it.
class FocusScope : public Component {
protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
