/*
 * Waits for the screen to come to rest, saves one screenshot and ends the run. Start launches the
 * Capture task, which polls Settled once a frame and leaves the outcome in _status: 0 when the
 * picture was written, 1 when it was not.
 */
#include "driver/screenshot_and_quit.h"

#include "board/piece.h"
#include "board/tile.h"
#include "platform/engine.h"
#include "shell/screen_fader.h"

namespace pf {

bool ScreenshotAndQuit::Settled(Engine& engine) {
    if (engine.GetTweens().RunningCount() > 0) return false;
    if (Tile::IsMoving() || Piece::IsMoving()) return false;
    if (ScreenFader* fader = ScreenFader::instance.Get()) {
        if (fader->blockingImage && fader->blockingImage->Enabled()) return false;
        if (fader->anim && !fader->anim->IsInState(ScreenFader::InState)) return false;
    }
    return true;
}

void ScreenshotAndQuit::Start() {
    StartTask(Capture());
}

Task ScreenshotAndQuit::Capture() {
    Engine& engine = GetEngine();
    for (int i = 0; i < FirstFrames; ++i) co_await NextFrame();
    float waited = 0;
    while (!Settled(engine)) {
        if (waited >= MaxWait) {
            engine.GetLog().Warning("The screen did not settle within 10 s; screenshot taken as it is");
            break;
        }
        // Unscaled time is counted so that the limit is still reached while game time is slowed or
        // paused.
        waited += engine.GetTime().UnscaledDeltaTime();
        co_await NextFrame();
    }
    co_await EndOfFrame();  // after this frame is drawn
    if (engine.Screenshot(_path)) {
        engine.GetLog().Line("Screenshot written to " + _path);
        *_status = 0;
    } else {
        *_status = 1;
    }
    engine.RequestQuit();
}

}  // namespace pf
