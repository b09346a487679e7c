#include "app/screenshot_and_quit.h"

#include "platform/engine.h"

namespace pf {

void ScreenshotAndQuit::Start() {
    StartTask(Capture());
}

Task ScreenshotAndQuit::Capture() {
    // Long enough for the fades and layout of a scene's first frames to settle.
    for (int i = 0; i < 30; ++i) co_await NextFrame();
    co_await EndOfFrame();  // after this frame is drawn
    Engine& engine = GetEngine();
    if (engine.Screenshot(_path)) {
        engine.GetLog().Line("Screenshot written to " + _path);
        *_status = 0;
    } else {
        *_status = 1;
    }
    engine.RequestQuit();
}

}  // namespace pf
