/*
 * Builds the widget demo scene, steps it three frames and checks that it logged no problems, has
 * two filled scroll areas and a disabled button, and issued plenty of draws.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ui_demo.h"
#include "platform/engine.h"
#include "platform/engine_test_support.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"

namespace pf {
namespace {

TEST(UiDemo, BuildsEveryWidgetAndDrawsWithoutWarnings) {
    Engine engine(test::FullHdOptions());
    BuildUiDemoScene(engine.Tree());
    test::RunFrames(engine, 3);
    EXPECT_TRUE(engine.GetLog().TakeProblems().empty());
    auto scrolls = engine.Tree().FindObjectsOfType<ScrollRect>();
    ASSERT_EQ(scrolls.size(), 2u);
    // A product above zero rules out content that collapsed in either direction.
    for (auto* s : scrolls) EXPECT_GT(s->ContentBounds().width * s->ContentBounds().height, 0);
    auto buttons = engine.Tree().FindObjectsOfType<Button>();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](Button* b) { return !b->Interactable(); }));
    EXPECT_GT(engine.Draws().Size(), 100u);
}

}  // namespace
}  // namespace pf
