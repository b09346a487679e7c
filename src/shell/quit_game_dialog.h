#pragma once

#include "shell/yes_no_dialog.h"

namespace pf {

// Asks before leaving the game; yes quits the application.
class QuitGameDialog : public YesNoDialog {
protected:
    void Start() override;
};

}  // namespace pf
