/*
 * Counts its updates and requests quitting once the limit is reached.
 */
#include "driver/quit_after_frames.h"

#include "platform/engine.h"

namespace pf {

void QuitAfterFrames::Update() {
    if (++_seen >= _frames) GetEngine().RequestQuit();
}

}  // namespace pf
