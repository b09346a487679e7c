#pragma once

#include "shell/dialog_show.h"
#include "shell/dialog_type.h"
#include "shell/my_button.h"

namespace pf {

// Opens the dialog of a type with the mode set in the scene.
class ButtonOpenDialog : public MyButton {
public:
    DialogType dialogType = DialogType::Settings;
    DialogShow dialogShow = DialogShow::DoNotShowIfOthersShowing;

    void OnButtonClick() override;
};

}  // namespace pf
