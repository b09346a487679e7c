#include "platform/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace pf {

namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error,
                                     bool openGl) {
    // Without either, SDL would try each driver in turn, and the Wayland one prints its own
    // complaint before failing; a desktop game has nothing to draw on then.
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
        error = "no display found";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that draw nowhere; a window there is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool nowhere = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                              std::strcmp(driver, "evdev") == 0);
    if (nowhere && !Set("SDL_VIDEODRIVER")) {
        error = "no display found";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Clicks that focus the window should also reach the game, as taps do on a phone.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Made for OpenGL from the start: the renderer prefers it, and SDL would otherwise destroy
    // the window and make it again (a visible flicker) when the renderer is created. Without
    // OpenGL the window is made plain for the software renderer.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    SDL_Window* w = openGl ? SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              width, height, flags | SDL_WINDOW_OPENGL)
                           : nullptr;
    if (!w)
        w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags);
    if (!w) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // The board is laid out for landscape; below this it stops being playable.
    SDL_SetWindowMinimumSize(w, 480, 270);
    auto window = std::unique_ptr<Window>(new Window(w));
    window->RefreshSizes();
    return window;
}

Window::~Window() {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::IsTouchScreen() const {
    return SDL_GetNumTouchDevices() > 0;
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSizes();
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace pf
