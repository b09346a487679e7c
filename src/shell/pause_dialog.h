#pragma once

#include "platform/handle.h"
#include "platform/ui/toggle.h"
#include "shell/yes_no_dialog.h"

namespace pf {

// The in-game pause menu: yes goes to the menu, no continues; both store the two switches.
class PauseDialog : public YesNoDialog {
public:
    Handle<Toggle> music;
    Handle<Toggle> sound;

    // Attached to both switches: a click sound for every change.
    void OnToggleChanged(bool on);

protected:
    void Start() override;

private:
    void StoreSwitches();
    void Continue();
    void GoToMenu();
};

}  // namespace pf
