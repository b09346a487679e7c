/*
 * Runs the base click, then shows the pause dialog, or nothing without a dialog controller.
 */
#include "shell/button_pause.h"

#include "shell/dialog_controller.h"

namespace pf {

void ButtonPause::OnButtonClick() {
    MyButton::OnButtonClick();
    if (auto* controller = DialogController::instance.Get())
        controller->ShowDialog(DialogType::Pause, DialogShow::ReplaceCurrent);
}

}  // namespace pf
