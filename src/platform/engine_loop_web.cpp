#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "platform/browser.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/renderer.h"
#include "platform/window.h"

namespace pf {

namespace {

void OneFrame(void* engine) {
    static_cast<Engine*>(engine)->RunFrame();
}

}  // namespace

void Engine::RunFrame() {
    if (_quitRequested) {
        emscripten_cancel_main_loop();
        return;
    }
    if (_idleUntil >= 0) {
        // Nothing moved last time: a frame is worth its work only for new input or a timed wait
        // that ends now, else the page stays as it is and costs nothing. As on the desktop, a
        // frame comes at least once a second for work that ends elsewhere (another thread).
        SDL_PumpEvents();
        const bool input = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
        if (!input && _tasks.SecondsToNextWake() > 0 && emscripten_get_now() < _idleUntil) return;
        _idleUntil = -1;
        _time.ResumeAfterIdle(1.0f / 60.0f);
    }
    Step();
    if (_window && _drawnThisStep) {
        _renderer->Present();
        if (_framesDrawn == 1) Browser::Mark("first-frame");
    }
    if (Busy()) {
        // What this frame changed may have been stored: the page writes the files back once
        // things rest (it waits a little after the last call).
        Browser::PersistSoon();
    } else {
        _idleUntil = emscripten_get_now() + 1000 * std::min(_tasks.SecondsToNextWake(), 1.0);
    }
}

void Engine::Run() {
    // The browser calls a frame at each of its own (requestAnimationFrame); this never returns,
    // and what the caller holds on its stack stays alive.
    emscripten_set_main_loop_arg(OneFrame, this, 0, 1);
}

}  // namespace pf
