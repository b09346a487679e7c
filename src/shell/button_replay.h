#pragma once

#include "shell/my_button.h"

namespace pf {

// Restarts the current scene, after a confirmation when asked to.
class ButtonReplay : public MyButton {
public:
    bool showConfirmDialog = false;
    bool useScreenFader = false;

    void OnButtonClick() override;

private:
    void Replay();
};

}  // namespace pf
