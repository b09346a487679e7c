#pragma once

#include <memory>
#include <string>

#include "platform/sdl_input.h"

struct SDL_Window;

namespace pf {

class Input;

// The game's SDL window: landscape, resizable, high-DPI aware. Owns SDL's video subsystem for
// as long as it lives and feeds SDL's events into Input.
class Window {
public:
    // Null, with the reason in error, when there is no display or SDL cannot open a window.
    // openGl false: a plain window for drawing on the CPU, which never loads the GL driver.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error,
                                        bool openGl = true);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Native() const { return _window; }
    // The drawable size in pixels, the game's screen size.
    int PixelWidth() const;
    int PixelHeight() const;

    // Drawable pixels per window point: the device pixel ratio in a page, 2 on a doubled desktop.
    float PixelRatio() const;
    // A finger is the pointer (a phone, a tablet, a touch screen): controls must be its size.
    bool IsTouchScreen() const;

    // Full screen on the window's display (desktop resolution), or back to the window.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;

    // Moves every pending SDL event into input, in order. True when the window must be drawn
    // again even if nothing in it changed (uncovered, resized, shown).
    bool PollEvents(Input& input);
    // Sleeps until an event is pending or the milliseconds have passed.
    void WaitForEvent(int milliseconds);

    // A message the player must see before the game can go on (or stop): a small dialog with
    // an OK button, waiting until it is closed. False when no dialog can be shown.
    static bool ShowError(const std::string& title, const std::string& message);

private:
    explicit Window(SDL_Window* window);
    void RefreshSizes();

    SDL_Window* _window;
    SdlInput _translator;
};

}  // namespace pf
