#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input.h"

namespace pf {

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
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
    auto window = std::unique_ptr<Window>(new Window(w));
    window->RefreshSizes();
    return window;
}

Window::Window(SDL_Window* window) : _window(window) {}

Window::~Window() {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(_window, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(_window, &w, &h);
    return h;
}

void Window::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSizes();
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::RefreshSizes() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetWindowSizeInPixels(_window, &pw, &ph);
    _translator.SetSizes(w, h, pw, ph);
}

bool Window::PollEvents(Input& input) {
    bool redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) {
            const auto what = event.window.event;
            if (what == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSizes();
            if (what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_EXPOSED ||
                what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_RESTORED)
                redraw = true;
        }
        if (auto translated = _translator.Translate(event)) input.Inject(*translated);
    }
    return redraw;
}

void Window::WaitForEvent(int milliseconds) {
    // A null event leaves the event in the queue for PollEvents.
    SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 0));
}

bool Window::ShowError(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace pf
