#pragma once

#include "shell/my_button.h"

namespace pf {

// Takes the player to the store page and counts the game as rated.
class ButtonRate : public MyButton {
public:
    void OnButtonClick() override;
};

}  // namespace pf
