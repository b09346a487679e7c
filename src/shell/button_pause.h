#pragma once

#include "shell/my_button.h"

namespace pf {

// Opens the pause dialog in place of whatever dialog is in front.
class ButtonPause : public MyButton {
public:
    void OnButtonClick() override;
};

}  // namespace pf
