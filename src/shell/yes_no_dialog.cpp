/*
 * Handles both answers in the same order: the callback if one is set, then the click sound if a
 * Sound instance exists, then Close. The callback therefore runs before the dialog is told to
 * close.
 */
#include "shell/yes_no_dialog.h"

#include "shell/sound.h"

namespace pf {

void YesNoDialog::OnYesClick() {
    if (onYesClick) onYesClick();
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
    Close();
}

void YesNoDialog::OnNoClick() {
    if (onNoClick) onNoClick();
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
    Close();
}

}  // namespace pf
