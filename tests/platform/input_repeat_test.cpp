/*
 * Feeds made-up key events into an engine's Input and steps one frame after each, to check which
 * held keys act again when they repeat. Directions, plus and minus do; the other keys listed and
 * the back key act once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"

namespace pf {
namespace {

// Only the repeat flag tells a held key's event from a first press.
InputEvent KeyDown(Key key, bool repeat) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    e.repeat = repeat;
    return e;
}

struct Case {
    const char* name;
    Key key;
    bool acts;  // whether a repeat of the held key acts as one more press
};

// GoogleTest finds this overload by the argument's type and prints the name where it would
// otherwise dump raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class InputRepeat : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Keys, InputRepeat,
                         ::testing::Values(Case{"up", Key::Up, true}, Case{"down", Key::Down, true},
                                           Case{"left", Key::Left, true}, Case{"right", Key::Right, true},
                                           Case{"plus", Key::Plus, true}, Case{"minus", Key::Minus, true},
                                           Case{"enter", Key::Enter, false}, Case{"space", Key::Space, false},
                                           Case{"tab", Key::Tab, false}, Case{"r", Key::R, false},
                                           Case{"h", Key::H, false}, Case{"e", Key::E, false},
                                           Case{"f11", Key::F11, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// Injected repeats (the script driver's held keys) pass the same rule as the window's.
TEST_P(InputRepeat, OnlyTheMovingKeysActAgainWhileHeld) {
    // No release is sent in between, so the second event is a true repeat. For a key such as
    // enter, the second check also shows that the first press lasted only one frame.
    const Case& c = GetParam();
    Engine engine(test::FixedStepOptions());
    Input& input = engine.GetInput();
    input.Inject(KeyDown(c.key, false));
    engine.Step();
    EXPECT_TRUE(input.KeyPressed(c.key));
    input.Inject(KeyDown(c.key, true));
    engine.Step();
    EXPECT_EQ(input.KeyPressed(c.key), c.acts);
}

TEST(InputRepeatBack, AHeldEscapeClosesOneThingOnly) {
    Engine engine(test::FixedStepOptions());
    Input& input = engine.GetInput();
    InputEvent back;
    back.kind = InputEvent::Kind::BackKey;
    input.Inject(back);
    engine.Step();
    EXPECT_TRUE(input.BackPressed());
    // Everything else in the event stays the same, so the flag alone must stop the second press.
    back.repeat = true;
    input.Inject(back);
    engine.Step();
    EXPECT_FALSE(input.BackPressed());
}

}  // namespace
}  // namespace pf
