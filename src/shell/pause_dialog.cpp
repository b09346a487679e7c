/*
 * Connects yes and no to their actions and loads the stored settings into the two toggles.
 * OnToggleChanged only plays a sound; StoreSwitches writes the values, on either answer.
 */
#include "shell/pause_dialog.h"

#include "shell/c_utils.h"
#include "shell/music.h"
#include "shell/sound.h"
#include "state/scenes.h"

namespace pf {

void PauseDialog::Start() {
    YesNoDialog::Start();
    Handle<PauseDialog> self(this);
    onYesClick = [self] {
        if (self) self->GoToMenu();
    };
    onNoClick = [self] {
        if (self) self->Continue();
    };
    // Showing the stored state is not a change by the player: no click sound.
    if (music) music->SetIsOn(Music::IsEnabled(), Notify::No);
    if (sound) sound->SetIsOn(Sound::IsEnabled(), Notify::No);
}

void PauseDialog::OnToggleChanged(bool) {
    if (auto* s = Sound::instance.Get()) s->PlayButton(Sound::Button::Default);
}

void PauseDialog::StoreSwitches() {
    // Music that is already playing carries on without a restart, because Play returns early for
    // the current track.
    if (music) Music::SetEnabled(music->IsOn(), true);
    if (sound) Sound::SetEnabled(sound->IsOn());
}

void PauseDialog::Continue() {
    StoreSwitches();
}

void PauseDialog::GoToMenu() {
    StoreSwitches();
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Splash), false);
}

}  // namespace pf
