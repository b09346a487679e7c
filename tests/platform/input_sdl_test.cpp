#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/sdl_input.h"

namespace pf {
namespace {

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window from 0 to 1, unlike the mouse events, which use whole
// points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A non-zero repeat marks the events SDL sends while a key is held down; the table expects those
// to be ignored.
SDL_Event KeyEvent(SDL_Keycode key, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// The meaning of the two numbers depends on the kind: a new width and height for a size change, a
// position for a move.
SDL_Event WindowEvent(Uint8 kind, int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

using K = InputEvent::Kind;

struct Case {
    const char* name;
    int windowW, windowH, pixelW, pixelH;
    SDL_Event event;
    // Empty means Translate must return nothing for this event.
    std::optional<InputEvent> expected;
};

InputEvent At(K kind, float x, float y, long long id = 0) {
    return {kind, {x, y}, id, 0, 0};
}
InputEvent Pressed(Key key) {
    InputEvent e{K::Key, {}, 0, 0, 0};
    e.key = key;
    return e;
}
InputEvent Repeated(Key key) {
    InputEvent e = Pressed(key);
    e.repeat = true;
    return e;
}
InputEvent Sized(int w, int h) {
    return {K::Resize, {}, 0, w, h};
}
InputEvent OnScreen(bool shown) {
    InputEvent e{K::Shown, {}, 0, 0, 0};
    e.shown = shown;
    return e;
}

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SdlTranslate : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(
    Events, SdlTranslate,
    ::testing::Values(
        // Point (10, 20) from the top-left of a 1280 × 720 window: its centre, from the bottom-left.
        Case{"left_down", 1280, 720, 1280, 720, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
             At(K::PointerDown, 10.5f, 699.5f)},
        Case{"left_up_top_row", 1280, 720, 1280, 720, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0),
             At(K::PointerUp, 0.5f, 719.5f)},
        Case{"right_button_ignored", 1280, 720, 1280, 720,
             Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20), std::nullopt},
        Case{"right_button_up_is_a_secondary_click", 1280, 720, 1280, 720,
             Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20), At(K::SecondaryClick, 10.5f, 699.5f)},
        Case{"motion_bottom_row", 1280, 720, 1280, 720, Motion(1279, 719), At(K::PointerMove, 1279.5f, 0.5f)},
        // High-DPI: 640 × 360 points over 1280 × 720 pixels.
        Case{"hidpi_down", 640, 360, 1280, 720, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
             At(K::PointerDown, 21, 679)},
        Case{"finger_down", 1280, 720, 1280, 720, Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f),
             At(K::TouchDown, 320, 180, 7)},
        Case{"finger_move_hidpi", 640, 360, 1280, 720, Finger(SDL_FINGERMOTION, 3, 0.5f, 0.0f),
             At(K::TouchMove, 640, 720, 3)},
        Case{"finger_up", 1280, 720, 1280, 720, Finger(SDL_FINGERUP, 7, 1.0f, 1.0f),
             At(K::TouchUp, 1280, 0, 7)},
        Case{"escape_is_back", 1280, 720, 1280, 720, KeyEvent(SDLK_ESCAPE),
             InputEvent{K::BackKey, {}, 0, 0, 0}},
        Case{"android_back", 1280, 720, 1280, 720, KeyEvent(SDLK_AC_BACK),
             InputEvent{K::BackKey, {}, 0, 0, 0}},
        Case{"held_escape_repeats_ignored", 1280, 720, 1280, 720, KeyEvent(SDLK_ESCAPE, 1), std::nullopt},
        Case{"escape_release_ignored", 1280, 720, 1280, 720, KeyEvent(SDLK_ESCAPE, 0, SDL_KEYUP),
             std::nullopt},
        Case{"other_key_ignored", 1280, 720, 1280, 720, KeyEvent(SDLK_q), std::nullopt},
        Case{"plus", 1280, 720, 1280, 720, KeyEvent(SDLK_PLUS), Pressed(Key::Plus)},
        Case{"equals_is_plus", 1280, 720, 1280, 720, KeyEvent(SDLK_EQUALS), Pressed(Key::Plus)},
        Case{"keypad_plus", 1280, 720, 1280, 720, KeyEvent(SDLK_KP_PLUS), Pressed(Key::Plus)},
        Case{"minus", 1280, 720, 1280, 720, KeyEvent(SDLK_MINUS), Pressed(Key::Minus)},
        Case{"keypad_minus", 1280, 720, 1280, 720, KeyEvent(SDLK_KP_MINUS), Pressed(Key::Minus)},
        Case{"space", 1280, 720, 1280, 720, KeyEvent(SDLK_SPACE), Pressed(Key::Space)},
        Case{"e", 1280, 720, 1280, 720, KeyEvent(SDLK_e), Pressed(Key::E)},
        Case{"f11", 1280, 720, 1280, 720, KeyEvent(SDLK_F11), Pressed(Key::F11)},
        Case{"held_space_repeats_ignored", 1280, 720, 1280, 720, KeyEvent(SDLK_SPACE, 1), std::nullopt},
        // A held Enter would drop and lift again; a held arrow or zoom key goes on.
        Case{"held_enter_repeats_ignored", 1280, 720, 1280, 720, KeyEvent(SDLK_RETURN, 1), std::nullopt},
        Case{"held_tab_repeats_ignored", 1280, 720, 1280, 720, KeyEvent(SDLK_TAB, 1), std::nullopt},
        Case{"held_up_repeats", 1280, 720, 1280, 720, KeyEvent(SDLK_UP, 1), Repeated(Key::Up)},
        Case{"held_left_repeats", 1280, 720, 1280, 720, KeyEvent(SDLK_LEFT, 1), Repeated(Key::Left)},
        Case{"held_equals_repeats_as_plus", 1280, 720, 1280, 720, KeyEvent(SDLK_EQUALS, 1),
             Repeated(Key::Plus)},
        Case{"held_minus_repeats", 1280, 720, 1280, 720, KeyEvent(SDLK_KP_MINUS, 1), Repeated(Key::Minus)},
        Case{"quit", 1280, 720, 1280, 720, Quit(), InputEvent{K::Quit, {}, 0, 0, 0}},
        Case{"resize_in_pixels", 640, 360, 1280, 720, WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
             Sized(1600, 1200)},
        Case{"hidden", 1280, 720, 1280, 720, WindowEvent(SDL_WINDOWEVENT_HIDDEN, 0, 0), OnScreen(false)},
        Case{"minimised", 1280, 720, 1280, 720, WindowEvent(SDL_WINDOWEVENT_MINIMIZED, 0, 0),
             OnScreen(false)},
        Case{"shown", 1280, 720, 1280, 720, WindowEvent(SDL_WINDOWEVENT_SHOWN, 0, 0), OnScreen(true)},
        Case{"restored", 1280, 720, 1280, 720, WindowEvent(SDL_WINDOWEVENT_RESTORED, 0, 0), OnScreen(true)},
        Case{"other_window_event_ignored", 1280, 720, 1280, 720, WindowEvent(SDL_WINDOWEVENT_MOVED, 5, 5),
             std::nullopt}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_P(SdlTranslate, GivesTheInputEvent) {
    const Case& c = GetParam();
    SdlInput translator;
    translator.SetSizes(c.windowW, c.windowH, c.pixelW, c.pixelH);
    std::optional<InputEvent> got = translator.Translate(c.event);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->kind, c.expected->kind);
    EXPECT_FLOAT_EQ(got->position.x, c.expected->position.x);
    EXPECT_FLOAT_EQ(got->position.y, c.expected->position.y);
    EXPECT_EQ(got->touchId, c.expected->touchId);
    EXPECT_EQ(got->width, c.expected->width);
    EXPECT_EQ(got->height, c.expected->height);
    EXPECT_EQ(got->key, c.expected->key);
    EXPECT_EQ(got->repeat, c.expected->repeat);
    EXPECT_EQ(got->shown, c.expected->shown);
}

// A click as SDL reports it ends up as the engine's pointer press at the flipped position.
TEST(SdlInputTest, TranslatedClickReachesThePointerState) {
    Engine engine(test::FixedStepOptions());
    SdlInput translator;
    translator.SetSizes(1280, 720, 1280, 720);
    // Reading the optional unchecked relies on a left click giving an event, which the left_down
    // case covers.
    engine.GetInput().Inject(*translator.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 700)));
    // The injected event is checked only after a step, and the release gets a step of its own so
    // that the press and the release are seen separately.
    engine.Step();
    EXPECT_TRUE(engine.GetInput().GetPointerDown());
    // 720 - 700 - 0.5 = 19.5, the middle of the clicked row counted from the bottom.
    EXPECT_FLOAT_EQ(engine.GetInput().PointerPosition().y, 19.5f);
    engine.GetInput().Inject(*translator.Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 700)));
    engine.Step();
    EXPECT_TRUE(engine.GetInput().GetPointerUp());
}

}  // namespace
}  // namespace pf
