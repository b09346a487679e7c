#pragma once

#include "shell/my_button.h"

namespace pf {

// Takes the player to the store page and counts the game as rated.
// No scene places it: the settings dialog's own rate button and the rating dialog already do this.
class ButtonRate : public MyButton {
public:
    void OnButtonClick() override;
};

}  // namespace pf
