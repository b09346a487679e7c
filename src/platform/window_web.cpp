#include "platform/window.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace pf {

namespace {

// The size the page's stylesheet gives the canvas (the viewport less the safe-area insets), in
// CSS pixels: SDL's own inline size is cleared first, as it is only what SDL last set.
// clang-format off
EM_JS(void, pf_window_css_size, (int* width, int* height), {
    var canvas = Module.canvas;
    canvas.style.width = "";
    canvas.style.height = "";
    var r = canvas.getBoundingClientRect();
    HEAP32[width >> 2] = Math.max(1, Math.round(r.width));
    HEAP32[height >> 2] = Math.max(1, Math.round(r.height));
});

// A coarse pointer (a finger) is the page's main one, or the screen takes touches.
EM_JS(int, pf_window_touch_screen, (), {
    var coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    return coarse || navigator.maxTouchPoints > 0 ? 1 : 0;
});

// Refused (no recent tap, an iframe without the permission, no API) is said in the console.
EM_JS(void, pf_window_fullscreen, (int on), {
    var page = document.documentElement;
    var ask = on ? (page.requestFullscreen && page.requestFullscreen({navigationUI: "hide"}))
                 : (document.fullscreenElement && document.exitFullscreen());
    if (ask && ask.catch) ask.catch(function(e) { console.warn("pieceful: full screen refused: " + e.message); });
});

EM_JS(int, pf_window_is_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });
// clang-format on

// SDL 2.26 follows the page's size only for a canvas sized by the page before the window was
// made; this takes the place of its resize handler: the window gets the stylesheet's size (SDL
// then sets the canvas's pixels at the device's pixel ratio and sends the resize to the game).
void FollowThePage(SDL_Window* window) {
    int w = 0, h = 0;
    pf_window_css_size(&w, &h);
    SDL_SetWindowSize(window, w, h);
}

EM_BOOL PageResized(int, const EmscriptenUiEvent*, void* window) {
    FollowThePage(static_cast<SDL_Window*>(window));
    return EM_FALSE;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error,
                                     bool) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The page's keys (reload, the browser's own shortcuts) stay the browser's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // The first finger also drives SDL's mouse, which is the game's pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // The canvas fills the page and follows its size (resizable), drawn at the device's pixel
    // ratio (high DPI); the page's size wins over the one asked for.
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                     height, flags);
    if (!w) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    FollowThePage(w);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_FALSE, PageResized);
    auto window = std::unique_ptr<Window>(new Window(w));
    window->RefreshSizes();
    return window;
}

Window::~Window() {
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::IsTouchScreen() const {
    return pf_window_touch_screen() != 0;
}

// The whole page goes full screen (the canvas follows the page's size), asked of the browser
// straight away: a tap a moment ago lets it, where SDL's own request would wait for the next one.
void Window::SetFullscreen(bool on) {
    pf_window_fullscreen(on ? 1 : 0);
}

bool Window::IsFullscreen() const {
    return pf_window_is_fullscreen() != 0;
}

}  // namespace pf
