#pragma once

#include <functional>

#include "shell/dialog.h"

namespace pf {

// A message with one button. Its click sound plays before and after the action.
class OkDialog : public Dialog {
public:
    std::function<void()> onOkClick;
    Handle<GameObject> title;
    Handle<GameObject> message;

    virtual void OnOkClick();
};

}  // namespace pf
