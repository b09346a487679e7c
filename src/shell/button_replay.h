#pragma once

#include "shell/my_button.h"

namespace pf {

// Restarts the current scene, after a confirmation when asked to.
// No scene places it: on the desktop the completed list plays a picture again, and the end card's
// Next goes on to the next one.
class ButtonReplay : public MyButton {
public:
    bool showConfirmDialog = false;
    bool useScreenFader = false;

    void OnButtonClick() override;

private:
    void Replay();
};

}  // namespace pf
