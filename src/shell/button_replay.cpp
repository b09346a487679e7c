/*
 * Reloads the active scene on a click, asking first only when confirmation is wanted and a dialog
 * controller exists.
 */
#include "shell/button_replay.h"

#include "shell/c_utils.h"
#include "shell/dialog_controller.h"

namespace pf {

void ButtonReplay::OnButtonClick() {
    MyButton::OnButtonClick();
    auto* controller = DialogController::instance.Get();
    if (!showConfirmDialog || !controller) {
        Replay();
        return;
    }
    // The answer comes later, when this button may already be gone.
    Handle<ButtonReplay> self(this);
    controller->ShowYesNoDialog(
        "", "Do you want to replay the game ?",
        [self] {
            if (self) self->Replay();
        },
        nullptr, DialogShow::Stack);
}

void ButtonReplay::Replay() {
    CUtils::ReloadScene(Tree(), useScreenFader);
}

}  // namespace pf
