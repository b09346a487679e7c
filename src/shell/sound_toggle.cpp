/*
 * Connects the switch to Sound, which stores and applies each change.
 */
#include "shell/sound_toggle.h"

#include "shell/sound.h"

namespace pf {

bool SoundToggle::IsStoredOn() const {
    return Sound::IsEnabled();
}

void SoundToggle::Store(bool on) {
    Sound::SetEnabled(on);
}

}  // namespace pf
