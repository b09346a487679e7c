/*
 * Runs the base click, then asks the dialog controller, if any, for the configured dialog.
 */
#include "shell/button_open_dialog.h"

#include "shell/dialog_controller.h"

namespace pf {

void ButtonOpenDialog::OnButtonClick() {
    MyButton::OnButtonClick();
    if (auto* controller = DialogController::instance.Get()) controller->ShowDialog(dialogType, dialogShow);
}

}  // namespace pf
