#pragma once

#include "platform/color.h"

namespace pf {

// One background colour the player can choose for the puzzle screen.
struct Theme {
    Color color;
};

}  // namespace pf
