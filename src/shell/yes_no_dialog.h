#pragma once

#include <functional>

#include "shell/dialog.h"

namespace pf {

// A question with a yes and a no button; each plays the click sound once, after its action.
class YesNoDialog : public Dialog {
public:
    std::function<void()> onYesClick;
    std::function<void()> onNoClick;
    Handle<GameObject> title;
    Handle<GameObject> message;

    virtual void OnYesClick();
    virtual void OnNoClick();
};

}  // namespace pf
