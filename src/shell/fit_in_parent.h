#pragma once

#include "platform/component.h"

namespace pf {

// Scales a fixed-size panel down (never up) so that it fits its parent's rectangle with a
// margin: a wide dialog or advert card stays whole in a narrow or portrait window. What sticks
// out of the panel (the round close button on its corner) is kept inside too.
class FitInParent : public Component {
public:
    static constexpr float DialogMargin = 24;  // canvas units between a card and the window's edge
    float margin = DialogMargin;

protected:
    void LateUpdate() override;
};

}  // namespace pf
