#pragma once

#include "platform/component.h"

namespace pf {

// One colour of the theme strip; its place among its siblings is its theme index.
class ThemeButton : public Component {
public:
    void OnClick();

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
