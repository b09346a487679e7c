// Controls of a fingertip's size on a touch screen, the desktop's sizes with a mouse, and panels
// that turn upright with the phone.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/dialog_animation_event.h"
#include "shell/portrait_arrangement.h"
#include "shell/shell_test_support.h"
#include "shell/touch_target.h"

namespace pf {
namespace {

struct LeastCase {
    const char* name;
    float touchFloor;     // pixels per canvas unit; 0: a mouse
    float pixelsPerUnit;  // the canvas as drawn
    float least;
};

class TouchLeastSide : public ::testing::TestWithParam<LeastCase> {};

// The floor keeps 100 units at 44 points; a canvas drawn larger needs fewer units for them.
TEST_P(TouchLeastSide, IsAFingertipInTheCanvassUnits) {
    const LeastCase& c = GetParam();
    EXPECT_NEAR(TouchTarget::LeastSide(c.touchFloor, c.pixelsPerUnit), c.least, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TouchLeastSide,
    ::testing::Values(LeastCase{"mouse", 0, 1.0f, 0},
                      // 844 × 390 points at 3 pixels a point: the canvas sits on the floor.
                      LeastCase{"phoneLandscapeOnTheFloor", 1.32f, 1.32f, 100},
                      // 390 × 844: 880 units across 1170 pixels.
                      LeastCase{"phonePortraitJustAboveTheFloor", 1.32f, 1170.0f / 880, 99.3f},
                      // 1180 × 820 points at 2: the reference height fits 1.52 pixels a unit.
                      LeastCase{"tabletLandscape", 0.88f, 1640.0f / 1080, 57.95f},
                      LeastCase{"phoneAtTheLargestInterfaceSize", 1.32f, 2.64f, 50},
                      LeastCase{"noCanvasYet", 1.32f, 0, 0}),
    [](const auto& c) { return std::string(c.param.name); });

class TouchTargets : public ::testing::Test, protected test::ShellFixture {
protected:
    TouchTargets() {
        engine.SetScreenSize(2532, 1170);
        canvas = test::MakeCanvas(tree);
    }
    RectTransform* Control(GameObject* parent, Vec2 size, Vec2 at) {
        auto* rt = RectTransform::Create(tree, "Control", parent);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        rt->Owner()->AddComponent<TouchTarget>();
        return rt;
    }
    void Touch(float floor) {
        UiSystem::Ensure(tree).SetTouchFloor(floor);
        Frames(2);
    }
    GameObject* canvas;
};

TEST_F(TouchTargets, GrowToAFingertipOnATouchScreenAndBackForAMouse) {
    RectTransform* small = Control(canvas, {88, 60}, {0, 0});
    RectTransform* large = Control(canvas, {300, 130}, {0, 300});
    Frames(2);
    EXPECT_EQ(small->SizeDelta(), (Vec2{88, 60})) << "a mouse keeps the designed size";
    Touch(1.32f);
    EXPECT_NEAR(small->SizeDelta().x, 100, 0.01f);
    EXPECT_NEAR(small->SizeDelta().y, 100, 0.01f);
    EXPECT_EQ(large->SizeDelta(), (Vec2{300, 130})) << "large enough already";
    EXPECT_EQ(small->AnchoredPosition(), (Vec2{0, 0})) << "grown about its middle";
    Touch(0);
    EXPECT_EQ(small->SizeDelta(), (Vec2{88, 60}));
}

// A control sized by its anchors as a share of its parent (an advert's button in its box) grows by
// what it lacks, never by a whole fingertip over its parent's size.
TEST_F(TouchTargets, AControlStretchedByItsAnchorsGrowsOnlyByWhatItLacks) {
    auto* box = RectTransform::Create(tree, "Box", canvas);
    box->SetSizeDelta({400, 150});
    auto* play = RectTransform::Create(tree, "Play", box->Owner());
    play->SetAnchors({0.66f, 0.2f}, {0.96f, 0.8f});
    play->SetSizeDelta({0, 0});
    play->SetAnchoredPosition({0, 0});
    play->Owner()->AddComponent<TouchTarget>();
    Frames(2);
    EXPECT_NEAR(play->Size().x, 120, 0.01f);
    EXPECT_NEAR(play->Size().y, 90, 0.01f);
    Touch(1.32f);
    EXPECT_NEAR(play->Size().x, 120, 0.01f);
    EXPECT_NEAR(play->Size().y, 100, 0.01f);
    Touch(0);
    EXPECT_NEAR(play->Size().y, 90, 0.01f);
}

// A panel shrunk to fit asks for a larger rectangle; the pop-in of a dialog does not, or every
// control would swell while its dialog opens and shrink back as it comes to rest.
TEST_F(TouchTargets, GrowForThePanelsFitButNotForADialogsAnimation) {
    auto* animated = RectTransform::Create(tree, "Animated", canvas);
    animated->Owner()->AddComponent<DialogAnimationEvent>();
    animated->Owner()->SetLocalScale({0.7f, 0.7f, 1});
    auto* panel = RectTransform::Create(tree, "Panel", animated->Owner());
    panel->SetSizeDelta({600, 400});
    panel->Owner()->SetLocalScale({0.8f, 0.8f, 1});
    RectTransform* button = Control(panel->Owner(), {300, 86}, {0, 0});
    Touch(1.32f);
    EXPECT_NEAR(button->SizeDelta().y, 125, 0.01f) << "100 units as drawn in a panel at 0.8";
    EXPECT_NEAR(button->SizeDelta().x, 300, 0.01f);
}

// A card growing in (its own animation, not a dialog's) moves its scale every frame: its buttons
// keep their size until it rests, rather than swell at the small scales and shrink back.
TEST_F(TouchTargets, KeepTheirSizeWhileTheirScaleIsStillChanging) {
    auto* card = RectTransform::Create(tree, "Card", canvas);
    card->SetSizeDelta({760, 760});
    RectTransform* next = Control(card->Owner(), {300, 86}, {0, 0});
    card->Owner()->SetActive(false);
    Touch(1.32f);
    card->Owner()->SetLocalScale({0.7f, 0.7f, 1});
    card->Owner()->SetActive(true);
    for (float s : {0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f}) {
        card->Owner()->SetLocalScale({s, s, 1});
        Frames(1);
        EXPECT_EQ(next->SizeDelta(), (Vec2{300, 86})) << "at " << s;
    }
    Frames(2);
    EXPECT_NEAR(next->SizeDelta().y, 100 / 0.95f, 0.01f) << "grown once the card rests";
}

// Two rows close one above the other grow away from the edge they share.
TEST_F(TouchTargets, GrowFromTheEdgeTheyKeep) {
    RectTransform* upper = Control(canvas, {360, 80}, {0, 50});
    RectTransform* lower = Control(canvas, {360, 80}, {0, -40});
    upper->Owner()->GetComponent<TouchTarget>()->keep = {0.5f, 0};
    lower->Owner()->GetComponent<TouchTarget>()->keep = {0.5f, 1};
    Touch(1.32f);
    const Rect a = upper->WorldBounds(), b = lower->WorldBounds();
    EXPECT_NEAR(a.height, 100, 0.01f);
    EXPECT_NEAR(b.height, 100, 0.01f);
    EXPECT_GE(a.y, b.y + b.height - 0.01f) << "the rows overlap";
    EXPECT_NEAR(a.y - (b.y + b.height), 10, 0.01f) << "the gap between them is kept";
    Touch(0);
    EXPECT_EQ(upper->AnchoredPosition(), (Vec2{0, 50}));
    EXPECT_EQ(lower->AnchoredPosition(), (Vec2{0, -40}));
}

struct TurnCase {
    const char* name;
    int width, height;  // the screen, in pixels
    float touchFloor;
    bool portrait;
};

class PortraitPanels : public ::testing::TestWithParam<TurnCase>, protected test::ShellFixture {};

// Upright on a touch screen the panel takes its portrait size and its parts their portrait
// places; a landscape screen or a mouse keeps them as built (a desktop window shrinks the panel).
TEST_P(PortraitPanels, TakeTheirUprightArrangementOnlyOnAnUprightTouchScreen) {
    const TurnCase& c = GetParam();
    engine.SetScreenSize(2532, 1170);
    GameObject* canvas = test::MakeCanvas(tree);
    canvas->GetComponent<Canvas>()->SetMinimumWidth(880);
    auto* panel = RectTransform::Create(tree, "Panel", canvas);
    panel->SetSizeDelta({1560, 880});
    auto* title = RectTransform::Create(tree, "Title", panel->Owner());
    title->SetAnchors({0.5f, 1}, {0.5f, 1});
    title->SetSizeDelta({1200, 90});
    title->SetAnchoredPosition({0, -72});
    auto* column = RectTransform::Create(tree, "Column", panel->Owner());
    column->SetSizeDelta({640, 100});
    column->SetAnchoredPosition({390, -70});
    auto* arrangement = panel->Owner()->AddComponent<PortraitArrangement>();
    arrangement->portraitSize = {832, 1280};
    arrangement->parts = {{title, {0.5f, 1}, {0, -72}, {640, 90}}, {column, {0.5f, 0.5f}, {0, -329}}};
    Frames(2);
    UiSystem::Ensure(tree).SetTouchFloor(c.touchFloor);
    engine.SetScreenSize(c.width, c.height);
    Frames(3);
    EXPECT_EQ(arrangement->IsPortrait(), c.portrait);
    if (c.portrait) {
        EXPECT_EQ(panel->SizeDelta(), (Vec2{832, 1280}));
        EXPECT_EQ(title->SizeDelta(), (Vec2{640, 90}));
        EXPECT_EQ(column->AnchoredPosition(), (Vec2{0, -329}));
        EXPECT_EQ(column->SizeDelta(), (Vec2{640, 100})) << "a part without a portrait size keeps its own";
    } else {
        EXPECT_EQ(panel->SizeDelta(), (Vec2{1560, 880}));
        EXPECT_EQ(title->SizeDelta(), (Vec2{1200, 90}));
        EXPECT_EQ(column->AnchoredPosition(), (Vec2{390, -70}));
    }
    // Turned back to landscape, every part is where it was built.
    engine.SetScreenSize(2532, 1170);
    Frames(3);
    EXPECT_FALSE(arrangement->IsPortrait());
    EXPECT_EQ(panel->SizeDelta(), (Vec2{1560, 880}));
    EXPECT_EQ(title->AnchoredPosition(), (Vec2{0, -72}));
    EXPECT_EQ(title->AnchorMin(), (Vec2{0.5f, 1}));
    EXPECT_EQ(column->AnchoredPosition(), (Vec2{390, -70}));
}

INSTANTIATE_TEST_SUITE_P(Screens, PortraitPanels,
                         ::testing::Values(TurnCase{"phoneUpright", 1170, 2532, 1.32f, true},
                                           TurnCase{"tabletUpright", 1640, 2360, 0.88f, true},
                                           TurnCase{"phoneLandscape", 2532, 1170, 1.32f, false},
                                           TurnCase{"desktopPortraitWindow", 960, 1080, 0, false},
                                           TurnCase{"squareTouchScreen", 1500, 1500, 1.32f, false}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
