/*
 * Steps an engine by hand and feeds it injected events to pin down two input rules: wheel movement
 * is summed within one step, and focus events fire applicationPause only when the focus state
 * changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"

namespace pf {
namespace {

TEST(InputWheelFocus, WheelMovementAddsUpWithinAFrameAndClearsAfter) {
    Engine engine(test::FixedStepOptions());
    Input& input = engine.GetInput();
    input.Inject({InputEvent::Kind::Wheel, {0, 1}});
    input.Inject({InputEvent::Kind::Wheel, {0, 2}});
    engine.Step();
    EXPECT_EQ(input.WheelDelta(), (Vec2{0, 3}));
    // No wheel event comes before this step, so the sum of 3 has to fall back to zero.
    engine.Step();
    EXPECT_EQ(input.WheelDelta(), (Vec2{}));
}

TEST(InputWheelFocus, OnlyARealChangeOfFocusPausesOrResumes) {
    Engine engine(test::FixedStepOptions());
    std::vector<bool> paused;
    engine.applicationPause.Add([&](bool p) { paused.push_back(p); });
    auto focus = [&](bool gained) {
        InputEvent e;
        e.kind = InputEvent::Kind::Focus;
        e.focused = gained;
        engine.GetInput().Inject(e);
        engine.Step();
    };
    focus(true);   // already focused: nothing
    focus(false);  // lost: paused
    focus(false);  // still lost: nothing
    focus(true);   // back: resumed
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace pf
