/*
 * Runs onOkClick, skipped when empty, before Close, so the action still finds the dialog open.
 */
#include "shell/ok_dialog.h"

#include "shell/sound.h"

namespace pf {

void OkDialog::OnOkClick() {
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
    if (onOkClick) onOkClick();
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
    Close();
}

}  // namespace pf
