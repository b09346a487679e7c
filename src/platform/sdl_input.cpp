/*
 * Turns SDL events into the game's own InputEvent, with pointer and touch positions in screen
 * pixels counted from the bottom-left, y up. SetSizes supplies the window's size in points and in
 * pixels, and Translate scales by the last sizes given, so they have to be set before events are
 * translated and again when the window changes. Translate keeps nothing between calls and returns
 * nullopt for events the game has no use for.
 */
#include "platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input.h"

namespace pf {

namespace {

// Key codes follow the player's keyboard layout, not the key's place on the board. Several codes
// may share one Key, and anything unlisted becomes None, which Translate drops.
Key KeyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_r:
            return Key::R;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // + without shift on most layouts
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_e:
            return Key::E;
        case SDLK_h:
            return Key::H;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::None;
    }
}

}  // namespace

// Sizes are held at 1 or more because FromPoints and the resize case divide by the window's size.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    _windowW = std::max(1, windowWidth);
    _windowH = std::max(1, windowHeight);
    _pixelW = std::max(1, pixelWidth);
    _pixelH = std::max(1, pixelHeight);
}

Vec2 SdlInput::FromPoints(int x, int y) const {
    // The centre of the pointed-at point, so that the flip maps pixel rows onto each other.
    float sx = static_cast<float>(_pixelW) / static_cast<float>(_windowW);
    float sy = static_cast<float>(_pixelH) / static_cast<float>(_windowH);
    // With a window of 800x600 points on 1600x1200 pixels the scale is 2: point (0, 0) gives (1,
    // 1199) and row 599 gives y = 1. Without the half point, row 0 would land on 1200, just beyond
    // the top row.
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(_pixelH) - (static_cast<float>(y) + 0.5f) * sy};
}

// Finger positions run from 0 to 1 from the top-left, whatever the window's size: y = 0.25 on 1200
// pixels gives 900 from the bottom.
Vec2 SdlInput::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(_pixelW), (1.0f - y) * static_cast<float>(_pixelH)};
}

std::optional<InputEvent> SdlInput::Translate(const SDL_Event& event) const {
    InputEvent out;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A right click counts on release. Its press falls through to the check below and is
            // dropped along with the other buttons.
            if (event.button.button == SDL_BUTTON_RIGHT && event.type == SDL_MOUSEBUTTONUP) {
                out.kind = InputEvent::Kind::SecondaryClick;
                out.position = FromPoints(event.button.x, event.button.y);
                return out;
            }
            if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            out.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                         : InputEvent::Kind::PointerUp;
            out.position = FromPoints(event.button.x, event.button.y);
            return out;
        case SDL_MOUSEMOTION:
            out.kind = InputEvent::Kind::PointerMove;
            out.position = FromPoints(event.motion.x, event.motion.y);
            return out;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            out.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                       : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                    : InputEvent::Kind::TouchMove;
            out.position = FromNormalised(event.tfinger.x, event.tfinger.y);
            out.touchId = static_cast<long long>(event.tfinger.fingerId);
            return out;
        case SDL_KEYDOWN: {
            // Repeats come at the player's own delay and rate; only the keys that repeat keep them.
            out.repeat = event.key.repeat != 0;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                // Holding Escape or the back key must not go back several times, so only the first
                // press counts.
                if (out.repeat) return std::nullopt;
                out.kind = InputEvent::Kind::BackKey;
                return out;
            }
            out.kind = InputEvent::Kind::Key;
            out.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            out.key = KeyOf(event.key.keysym.sym);
            // Drops keys the game does not know, and repeats of keys that Input does not list as
            // repeating.
            if (out.key == Key::None || (out.repeat && !Input::Repeats(out.key))) return std::nullopt;
            return out;
        }
        case SDL_QUIT:
            out.kind = InputEvent::Kind::Quit;
            return out;
        case SDL_MOUSEWHEEL: {
            out.kind = InputEvent::Kind::Wheel;
            // With flipped scrolling SDL reports the steps with the opposite sign; multiplying by
            // -1 makes both settings read alike. For this kind, position carries the wheel steps
            // and not a place on the screen.
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.position = {static_cast<float>(event.wheel.x) * flip,
                            static_cast<float>(event.wheel.y) * flip};
            return out;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.kind = InputEvent::Kind::Focus;
                out.focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                return out;
            }
            switch (event.window.event) {
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Five window events fold into one kind: hidden and minimised give shown =
                    // false, the other three true.
                    out.kind = InputEvent::Kind::Shown;
                    out.shown = event.window.event != SDL_WINDOWEVENT_HIDDEN &&
                                event.window.event != SDL_WINDOWEVENT_MINIMIZED;
                    return out;
                default:
                    break;
            }
            // SDL sends this event for size changes made by the user and by the program alike, so
            // the separate resized event can be ignored without losing one.
            if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return std::nullopt;
            // The ratio comes from the last SetSizes: with 1600 pixels over 800 points, a new
            // width of 1000 points is reported as 2000 pixels. Rounding matters for fractional
            // scales, where a plain cast would cut off up to a pixel.
            out.kind = InputEvent::Kind::Resize;
            // The event carries points; the screen size is in pixels.
            out.width =
                static_cast<int>(std::lround(static_cast<double>(event.window.data1) * _pixelW / _windowW));
            out.height =
                static_cast<int>(std::lround(static_cast<double>(event.window.data2) * _pixelH / _windowH));
            return out;
        default:
            return std::nullopt;
    }
}

}  // namespace pf
