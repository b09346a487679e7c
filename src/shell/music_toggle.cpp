#include "shell/music_toggle.h"

#include "shell/music.h"

namespace pf {

bool MusicToggle::IsStoredOn() const {
    return Music::IsEnabled();
}

void MusicToggle::Store(bool on) {
    // Off stops the music at once; on starts the current track again from its beginning.
    Music::SetEnabled(on, true);
}

}  // namespace pf
