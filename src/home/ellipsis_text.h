#pragma once

#include "platform/component.h"

namespace pf {

// Shortens the label on its object to lengthLimit characters: a longer text keeps its first
// lengthLimit - 1 characters and gets "..".
class EllipsisText : public Component {
public:
    int lengthLimit = 15;

    void UpdateText();

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
