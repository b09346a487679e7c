#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input.h"

// What the game's window does alike on a desktop and in a page, where SDL stands between the
// game and either: its sizes and its events. How it is opened, full screen and touch differ
// (window.cpp, window_web.cpp).

namespace pf {

Window::Window(SDL_Window* window) : _window(window) {}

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

float Window::PixelRatio() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(w) : 1.0f;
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
        if (event.type == SDL_DROPFILE) {
            // SDL hands over the name, which must be freed here.
            if (event.drop.file) {
                InputEvent drop;
                drop.kind = InputEvent::Kind::Drop;
                drop.path = event.drop.file;
                SDL_free(event.drop.file);
                input.Inject(drop);
            }
            continue;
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
