#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/vertical_layout_group.h"
#include "support/pointer_injector.h"

namespace pf {
namespace {

// A 400 × 300 vertical list whose content is 1000 high, hanging from the viewport's top, on a
// canvas at 1:1 scale with the view's centre at screen (960, 540).
class ScrollRectTest : public ::testing::Test {
protected:
    ScrollRectTest() {
        SceneTree& tree = engine.Tree();
        auto* canvas = RectTransform::Create(tree, "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        tree.CreateObject("events")->AddComponent<EventSystem>();
        view = RectTransform::Create(tree, "view", canvas->Owner());
        view->SetSizeDelta({400, 300});
        view->Owner()->AddComponent<Image>();
        view->Owner()->AddComponent<RectMask>();
        scroll = view->Owner()->AddComponent<ScrollRect>();
        content = RectTransform::Create(tree, "content", view->Owner());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.Add([this](Vec2 p) { reported.push_back(p); });
        engine.Step();
    }
    void Pointer(InputEvent::Kind kind, Vec2 at) { pointer.Send(kind, at); }
    Engine engine{test::FullHdOptions()};
    test::PointerInjector pointer{engine};
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
    std::vector<Vec2> reported;
};

struct NormCase {
    float normalized;
    float anchoredY;
};

class ScrollNormalized : public ScrollRectTest, public ::testing::WithParamInterface<NormCase> {};

// Both directions are checked without a step in between, so the setter has to move the content at
// once.
TEST_P(ScrollNormalized, MapsBetweenNormalisedAndContentPosition) {
    auto [n, y] = GetParam();
    scroll->SetVerticalNormalizedPosition(n);
    EXPECT_NEAR(content->AnchoredPosition().y, y, 1e-2f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), n, 1e-4f);
}

// Hidden length 700; 1 = top (content's top at the view's top).
INSTANTIATE_TEST_SUITE_P(Positions, ScrollNormalized,
                         ::testing::Values(NormCase{1, 0}, NormCase{0, 700}, NormCase{0.5f, 350},
                                           NormCase{0.25f, 525}),
                         [](const auto& c) {
                             return "At" + std::to_string(static_cast<int>(c.param.normalized * 100)) +
                                    "Percent";
                         });

TEST_F(ScrollRectTest, StartsAtTheTopAndReportsEveryChange) {
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    // The setter reports immediately, before any step has run.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0].y, 0.5f, 1e-4f);
    // A move by anyone else is reported on the scroll view's next step.
    content->SetAnchoredPosition({0, 100});
    engine.Step();
    ASSERT_EQ(reported.size(), 2u);
    // Content moved up by 100 leaves 600 of the 700 hidden units below, so the position is 600 /
    // 700, about 0.857.
    EXPECT_NEAR(reported[1].y, 600.0f / 700, 1e-4f);
}

TEST_F(ScrollRectTest, ElasticEndSpringsBackAndClampedEndStops) {
    content->SetAnchoredPosition({0, -120});  // pulled down past the top
    // The offset is the correction still needed: the content's top hangs 120 below the view's top,
    // so it must go up, hence positive.
    EXPECT_GT(scroll->CalculateOffset().y, 0);
    test::RunFrames(engine, 60);
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.5f);
    EXPECT_NEAR(scroll->Velocity().y, 0, 1e-4f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    content->SetAnchoredPosition({0, 900});  // past the bottom end
    // Clamped movement has no spring, so a single step has to bring 900 back to the limit of 700.
    engine.Step();
    EXPECT_NEAR(content->AnchoredPosition().y, 700, 1e-3f);
}

struct SpringCase {
    const char* name;
    float from;       // the content's position, past an end
    float end;        // where the end lies
    float firstStep;  // the first frame's length: a slow one takes a large step
};

class ScrollSpringBack : public ScrollRectTest, public ::testing::WithParamInterface<SpringCase> {};

// A spring-back that only ever nears its end keeps moving the content by ever smaller amounts,
// so nothing that waits for the list to rest (a window's idle sleep, the test status) sees it
// still; it must land on the end and stop.
TEST_P(ScrollSpringBack, LandsExactlyOnTheEndAndStops) {
    const SpringCase& c = GetParam();
    content->SetAnchoredPosition({0, c.from});
    engine.GetTime().SetFixedStep(c.firstStep);
    engine.Step();
    engine.GetTime().SetFixedStep(1.0f / 60.0f);
    test::RunFrames(engine, 60);
    EXPECT_NEAR(content->AnchoredPosition().y, c.end, 1e-3f);
    EXPECT_EQ(scroll->CalculateOffset().y, 0);
    EXPECT_EQ(scroll->Velocity().y, 0);
    const std::size_t changes = reported.size();
    test::RunFrames(engine, 10);
    EXPECT_EQ(reported.size(), changes) << "the content still moves";
}

INSTANTIATE_TEST_SUITE_P(Ends, ScrollSpringBack,
                         ::testing::Values(SpringCase{"FarPastTheTop", -150, 0, 1.0f / 60.0f},
                                           SpringCase{"JustPastTheTop", -0.8f, 0, 1.0f / 60.0f},
                                           SpringCase{"PastTheBottom", 760, 700, 1.0f / 60.0f},
                                           SpringCase{"PastTheTopAfterASlowFrame", -150, 0, 0.25f},
                                           SpringCase{"PastTheBottomAfterASlowFrame", 900, 700, 0.25f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ScrollRectTest, DragScrollsWithRubberBandAndCoastsAfterRelease) {
    Pointer(InputEvent::Kind::PointerDown, {960, 540});
    Pointer(InputEvent::Kind::PointerMove, {960, 600});
    Pointer(InputEvent::Kind::PointerMove, {960, 640});
    EXPECT_TRUE(scroll->Dragging());
    // The content follows the whole distance from the press, 640 - 540, including the part used up
    // by the drag threshold.
    EXPECT_NEAR(content->AnchoredPosition().y, 100, 1e-3f);
    // Dragging down past the top gives less than the pointer moved.
    Pointer(InputEvent::Kind::PointerMove, {960, 340});
    // The pointer is now 200 below the press and the content started at 0, so following it fully
    // would give -200. The rubber band must leave it strictly between that and 0.
    EXPECT_LT(content->AnchoredPosition().y, 0);
    EXPECT_GT(content->AnchoredPosition().y, -200);
    // Two upward moves just before the release give the view an upward velocity to coast with.
    Pointer(InputEvent::Kind::PointerMove, {960, 700});
    Pointer(InputEvent::Kind::PointerMove, {960, 760});
    Pointer(InputEvent::Kind::PointerUp, {960, 760});
    EXPECT_FALSE(scroll->Dragging());
    float released = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0);
    test::RunFrames(engine, 10);
    EXPECT_GT(content->AnchoredPosition().y, released);
    test::RunFrames(engine, 600);
    // The velocity must end at exactly zero, not merely become small; the content may rest up to
    // half a unit past the bottom end.
    EXPECT_EQ(scroll->Velocity().y, 0);
    EXPECT_LE(content->AnchoredPosition().y, 700.5f);
}

TEST_F(ScrollRectTest, SwitchingVerticalOffStopsDraggingOnThatAxis) {
    Pointer(InputEvent::Kind::PointerDown, {960, 540});
    Pointer(InputEvent::Kind::PointerMove, {960, 600});
    // Taken in mid-drag, after the threshold was passed, so that later differences come only from
    // the moves below.
    float before = content->AnchoredPosition().y;
    scroll->vertical = false;
    Pointer(InputEvent::Kind::PointerMove, {960, 700});
    EXPECT_NEAR(content->AnchoredPosition().y, before, 1e-3f);
    scroll->vertical = true;
    // The 100 units moved while the axis was off are dropped; only 720 - 700 = 20 count.
    Pointer(InputEvent::Kind::PointerMove, {960, 720});
    // Picks up from where it stood, not from where the pointer went meanwhile.
    EXPECT_NEAR(content->AnchoredPosition().y, before + 20, 1e-3f);
}

TEST_F(ScrollRectTest, PressOnACellScrollsTheViewAndDoesNotClickIt) {
    auto* column = content->Owner()->AddComponent<VerticalLayoutGroup>();
    // Rows must keep their preferred height of 100, so that the fitter shrinks the content from
    // 1000 to 8 × 100 = 800.
    column->SetChildForceExpandHeight(false);
    auto* fitter = content->Owner()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    int clicks = 0;
    for (int i = 0; i < 8; ++i) {
        auto* cell = RectTransform::Create(engine.Tree(), "cell", content->Owner());
        cell->Owner()->AddComponent<LayoutElement>()->SetPreferredHeight(100);
        cell->Owner()->AddComponent<Image>();
        cell->Owner()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    }
    engine.Step();
    EXPECT_NEAR(content->Size().y, 800, 1e-3f);

    // A tap clicks the cell.
    Pointer(InputEvent::Kind::PointerDown, {960, 600});
    // The content's top is at screen y 690 and the first cell reaches down to 590, so y 600 hits
    // that cell.
    Pointer(InputEvent::Kind::PointerUp, {960, 600});
    EXPECT_EQ(clicks, 1);

    // A press that moves past the threshold scrolls and does not click.
    Pointer(InputEvent::Kind::PointerDown, {960, 600});
    Pointer(InputEvent::Kind::PointerMove, {960, 630});
    Pointer(InputEvent::Kind::PointerMove, {960, 680});
    Pointer(InputEvent::Kind::PointerUp, {960, 680});
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(content->AnchoredPosition().y, 50);

    // Movement under the threshold still clicks.
    scroll->StopMovement();
    Pointer(InputEvent::Kind::PointerDown, {960, 600});
    // A shift of 3 and 4 is a distance of 5, below the threshold that the move of 30 above
    // exceeded.
    Pointer(InputEvent::Kind::PointerMove, {963, 604});
    Pointer(InputEvent::Kind::PointerUp, {963, 604});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// A wheel event carries only its delta, so the view is chosen by the last pointer move. Clamped
// movement keeps the content from overshooting, which allows the exact comparisons with 0.
TEST_F(ScrollRectTest, TheWheelScrollsOnlyTheViewUnderThePointer) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Pointer(InputEvent::Kind::PointerMove, {100, 100});  // outside the view
    InputEvent wheel{InputEvent::Kind::Wheel, {0, -2}};
    engine.GetInput().Inject(wheel);
    engine.Step();
    EXPECT_EQ(content->AnchoredPosition().y, 0);

    Pointer(InputEvent::Kind::PointerMove, {960, 540});
    engine.GetInput().Inject(wheel);  // towards the player: further down the list
    engine.Step();
    float scrolled = content->AnchoredPosition().y;
    EXPECT_GT(scrolled, 0);
    engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, 100}});  // far back up: stops at the top
    engine.Step();
    EXPECT_EQ(content->AnchoredPosition().y, 0);
}

TEST_F(ScrollRectTest, APlainWheelOnARowMovesOnToTheRight) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->horizontal = true;
    scroll->vertical = false;
    // Turns the list into a row: pinned to the view's left edge, as high as the view and 1600
    // wide. That hides 1600 - 400 = 1200 to the right, reached by negative x.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({1600, 0});
    content->SetAnchoredPosition({0, 0});
    engine.Step();
    Pointer(InputEvent::Kind::PointerMove, {960, 540});
    // The delta is purely vertical; with only the horizontal axis enabled, it has to be applied to
    // x.
    engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, -2}});  // towards the player
    engine.Step();
    EXPECT_LT(content->AnchoredPosition().x, 0) << "the content moves left: later items come into view";
    EXPECT_GT(scroll->HorizontalNormalizedPosition(), 0);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

struct WheelCase {
    const char* name;
    float maxBoost;
    std::vector<float> notches;  // one wheel event each
    int framesApart;
    float steps;  // how far the content moved, in wheel steps
};

class WheelBurst : public ScrollRectTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelBurst, NotchesInQuickSuccessionMoveFurtherUpToTheCap) {
    const WheelCase& c = GetParam();
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->wheelStep = 100;
    scroll->wheelMaxBoost = c.maxBoost;
    Pointer(InputEvent::Kind::PointerMove, {960, 540});
    for (float n : c.notches) {
        engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, -n}});
        for (int i = 0; i < c.framesApart; ++i) engine.Step();
    }
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, c.steps * 100);
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, WheelBurst,
    ::testing::Values(WheelCase{"SlowNotchesOneStepEach", 4, {1, 1, 1}, 30, 3},
                      WheelCase{"FastNotchesGrow", 4, {1, 1, 1}, 1, 1 + 1.5f + 2},
                      WheelCase{"FastNotchesStopAtTheCap",
                                4,
                                {1, 1, 1, 1, 1, 1, 1, 1},
                                1,
                                1 + 1.5f + 2 + 2.5f + 3 + 3.5f + 4 + 4},
                      WheelCase{"SeveralNotchesInOneEventCountAsFast", 4, {3}, 1, 1 + 1.5f + 2},
                      WheelCase{"ATurnBackStartsAgain", 4, {1, 1, -1}, 1, 1 + 1.5f - 1},
                      WheelCase{"NoBoostKeepsEveryNotchAlike", 1, {1, 1, 1}, 1, 3}),
    [](const auto& c) { return std::string(c.param.name); });

// The frame loop sleeps when a frame is not busy; a glide keeps it awake to its end even where
// its steps are too small to draw anything.
TEST(ScrollRectAwake, AGlideKeepsTheFrameLoopAwakeUntilItStops) {
    EngineOptions options = test::FixedStepOptions();
    options.fixedStep = 0;  // stepped by the clock, as a window's loop is
    Engine engine(options);
    SceneTree& tree = engine.Tree();
    auto* canvas = RectTransform::Create(tree, "canvas");
    canvas->Owner()->AddComponent<Canvas>();
    auto* view = RectTransform::Create(tree, "view", canvas->Owner());
    view->SetSizeDelta({400, 300});
    auto* scroll = view->Owner()->AddComponent<ScrollRect>();
    auto* content = RectTransform::Create(tree, "content", view->Owner());
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1000});
    scroll->content = content;
    scroll->horizontal = false;
    for (int i = 0; i < 3; ++i) engine.Step();
    ASSERT_FALSE(engine.Busy());
    scroll->SetVelocity({0, 2});  // a pixel or two a second: the content hardly moves
    SDL_Delay(5);
    engine.Step();
    EXPECT_TRUE(engine.Busy());
    scroll->StopMovement();
    engine.Step();
    EXPECT_FALSE(engine.Busy());
}

}  // namespace
}  // namespace pf
