#pragma once

#include "platform/component.h"

namespace pf {

// Scales a fixed-size panel down (never up) so that it fits its parent's rectangle with a
// margin: a wide dialog stays whole in a narrow or portrait window.
class FitInParent : public Component {
public:
    float margin = 24;  // canvas units on each side

protected:
    void LateUpdate() override;
};

}  // namespace pf
