/*
 * Checks how a root canvas turns a screen size into a scale and a size in canvas units, and that
 * the camera uses the same scale. Most tests build an engine with a given screen, add a canvas,
 * step once so the layout runs, then read sizes and positions. Two parameterised suites cover the
 * scaling rules; single tests cover several root canvases, a window resize, the interface scale
 * and the drawing order between canvases.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/input_event.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {
namespace {

EngineOptions Screen(int w, int h) {
    auto o = test::FixedStepOptions();
    o.width = w;
    o.height = h;
    return o;
}

// The scale is the screen height over 1080, and the canvas width is the screen width over that
// scale. For 1024 × 768 the scale is 768 / 1080 = 0.711, and 1024 / 0.711 gives 1440 units.
struct ScaleCase {
    const char* name;
    int screenW, screenH;
    float canvasW;
    float scale;
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, KeepsTheReferenceHeightAndAdaptsTheWidth) {
    const auto& c = GetParam();
    Engine engine(Screen(c.screenW, c.screenH));
    auto* root = RectTransform::Create(engine.Tree(), "canvas");
    auto* canvas = root->Owner()->AddComponent<Canvas>();
    // The scale and size are read after a frame, once the canvas has taken the screen's size.
    engine.Step();
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(root->Size().x, c.canvasW, 0.05f);
    EXPECT_NEAR(root->Size().y, 1080, 0.05f);
    // World units are canvas units, bottom-left at the origin.
    Vec3 topRight =
        engine.MainCamera().ScreenToWorld({static_cast<float>(c.screenW), static_cast<float>(c.screenH)});
    EXPECT_NEAR(topRight.x, c.canvasW, 0.05f);
    EXPECT_NEAR(topRight.y, 1080, 0.05f);
    Vec3 origin = engine.MainCamera().ScreenToWorld({0, 0});
    EXPECT_NEAR(origin.x, 0, 1e-4f);
    EXPECT_NEAR(origin.y, 0, 1e-4f);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, hence 16x9 and 19_5x9.
INSTANTIATE_TEST_SUITE_P(Aspects, CanvasScaling,
                         ::testing::Values(ScaleCase{"wide16x9", 1920, 1080, 1920, 1},
                                           ScaleCase{"small16x9", 1280, 720, 1920, 720.0f / 1080},
                                           ScaleCase{"tablet4x3", 1024, 768, 1440, 768.0f / 1080},
                                           ScaleCase{"phone19_5x9", 2532, 1169, 2532 * 1080.0f / 1169,
                                                     1169.0f / 1080},
                                           ScaleCase{"exact19_5x9", 2340, 1080, 2340, 1}),
                         [](const auto& c) { return std::string(c.param.name); });

// One screen with its settings and the canvas size expected from them. The scale is the screen
// width over the canvas width, so a case can be checked by hand: 1170 / 880 = 1.33 pixels a unit,
// and 2532 / 1.33 is about 1904 units of height.
struct NarrowCase {
    const char* name;
    int screenW, screenH;
    float minimumWidth;  // 0: none
    float touchFloor;    // pixels per unit; 0: a mouse
    float canvasW, canvasH;
};

class CanvasOnPhones : public ::testing::TestWithParam<NarrowCase> {};

// A portrait phone fits the minimum width across instead of the reference height; a touch screen
// never draws a unit smaller than its floor; a landscape desktop window is left as it was.
TEST_P(CanvasOnPhones, FitsTheMinimumWidthAndKeepsToTheTouchFloor) {
    const auto& c = GetParam();
    Engine engine(Screen(c.screenW, c.screenH));
    auto* root = RectTransform::Create(engine.Tree(), "canvas");
    auto* canvas = root->Owner()->AddComponent<Canvas>();
    canvas->SetMinimumWidth(c.minimumWidth);
    // Both limits are set before the only step, so the first layout already has to respect them.
    UiSystem::Ensure(engine.Tree()).SetTouchFloor(c.touchFloor);
    engine.Step();
    EXPECT_NEAR(root->Size().x, c.canvasW, 0.5f);
    EXPECT_NEAR(root->Size().y, c.canvasH, 0.5f);
    EXPECT_NEAR(engine.MainCamera().Scale(), canvas->ScaleFactor(), 1e-5f);
}

// The cases differ in which limit decides. On the landscape phone the height gives 1170 / 1080 =
// 1.08 pixels a unit, below 1.32, so the floor takes over. On the portrait phone the width gives
// 1.33, just above the floor, which then changes nothing. At 960 pixels wide the fit gives only
// 1.09, so the floor leaves about 727 units, fewer than the 880 asked for. The big desktop has 2
// pixels a unit and stays at 1920 × 1080.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasOnPhones,
    ::testing::Values(
        NarrowCase{"desktopUnchanged", 1280, 720, 880, 0, 1920, 1080},
        NarrowCase{"portraitFitsTheWidth", 1170, 2532, 880, 0, 880, 880 * 2532.0f / 1170},
        NarrowCase{"portraitWithoutMinimumKeepsTheHeight", 1170, 2532, 0, 0, 1170 * 1080.0f / 2532, 1080},
        // 844 × 390 points at 3 pixels a point, 1.32 pixels a unit at the least.
        NarrowCase{"landscapePhoneRaisedToTheFloor", 2532, 1170, 880, 1.32f, 2532 / 1.32f, 1170 / 1.32f},
        NarrowCase{"portraitPhoneFloorBelowTheFit", 1170, 2532, 880, 1.32f, 880, 880 * 2532.0f / 1170},
        // Narrower than the minimum at the floor: the floor wins, the controls stay a finger's size.
        NarrowCase{"floorWinsOverTheMinimum", 960, 2000, 880, 1.32f, 960 / 1.32f, 2000 / 1.32f},
        NarrowCase{"bigDesktopBelowTheFloorUnchanged", 3840, 2160, 880, 1.32f, 1920, 1080}),
    [](const auto& c) { return std::string(c.param.name); });

// The pointer and the camera have one world: a dialog canvas above a narrow screen's back canvas
// takes the back one's scale, whatever its own settings, and a press lands where it is drawn.
TEST(CanvasOnPhones, EveryRootCanvasTakesTheBackCanvassScale) {
    Engine engine(Screen(1170, 2532));
    auto* back = RectTransform::Create(engine.Tree(), "back");
    auto* backCanvas = back->Owner()->AddComponent<Canvas>();
    // Only the back canvas gets a minimum width. By the reference height alone the dialog canvas
    // would be about 499 units wide at a scale of 2.34, so the 880 expected below can only come
    // from the back canvas.
    backCanvas->SetMinimumWidth(880);
    auto* dialogs = RectTransform::Create(engine.Tree(), "dialogs");
    auto* dialogCanvas = dialogs->Owner()->AddComponent<Canvas>();
    dialogCanvas->SetSortOrder(50);
    engine.Step();
    EXPECT_NEAR(backCanvas->ScaleFactor(), 1170.0f / 880, 1e-4f);
    EXPECT_NEAR(dialogCanvas->ScaleFactor(), backCanvas->ScaleFactor(), 1e-6f);
    EXPECT_NEAR(dialogs->Size().x, 880, 0.5f);
    EXPECT_NEAR(engine.MainCamera().Scale(), backCanvas->ScaleFactor(), 1e-6f);
}

TEST(CanvasResize, ChildrenKeepTheirAnchoredPlaceWhenTheWindowChanges) {
    Engine engine(Screen(1920, 1080));
    auto* root = RectTransform::Create(engine.Tree(), "canvas");
    root->Owner()->AddComponent<Canvas>();
    // A button hanging from the top-right corner and a bar stretched along the bottom.
    auto* corner = RectTransform::Create(engine.Tree(), "corner", root->Owner());
    // Both anchors sit on the parent's top-right corner, so the position is an offset from there:
    // 1920 - 60 = 1860 at first.
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetSizeDelta({100, 100});
    corner->SetAnchoredPosition({-60, -60});
    auto* bar = RectTransform::Create(engine.Tree(), "bar", root->Owner());
    // The anchors span the parent's whole width, so the size delta is added to that width: -40
    // leaves 20 units free on each side.
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({-40, 80});
    bar->SetAnchoredPosition({0, 10});
    engine.Step();
    EXPECT_NEAR(corner->Owner()->Position().x, 1860, 0.01f);

    // The new size arrives as an input event and is applied by the next step.
    InputEvent resize;
    resize.kind = InputEvent::Kind::Resize;
    resize.width = 1024;
    resize.height = 768;
    engine.GetInput().Inject(resize);
    engine.Step();
    EXPECT_NEAR(root->Size().x, 1440, 0.05f);
    EXPECT_NEAR(corner->AnchoredPosition().x, -60, 0.01f);
    EXPECT_NEAR(corner->AnchoredPosition().y, -60, 0.01f);
    // The canvas is now 1440 × 1080 units, so the same offset of -60 lands at 1440 - 60 = 1380 and
    // 1080 - 60 = 1020.
    EXPECT_NEAR(corner->Owner()->Position().x, 1380, 0.05f);
    EXPECT_NEAR(corner->Owner()->Position().y, 1020, 0.05f);
    // 1440 - 40 = 1400 wide, and the pivot in the middle puts its position at 1440 / 2 = 720.
    EXPECT_NEAR(bar->Size().x, 1400, 0.05f);
    EXPECT_NEAR(bar->Owner()->Position().x, 720, 0.05f);
}

TEST(CanvasInterfaceScale, ALargerInterfaceGivesFewerCanvasUnitsAtOnceAndTheCameraFollows) {
    Engine engine(Screen(1280, 720));
    auto* root = RectTransform::Create(engine.Tree(), "canvas");
    auto* canvas = root->Owner()->AddComponent<Canvas>();
    engine.Step();
    EXPECT_NEAR(root->Size().y, 1080, 0.05f);
    UiSystem::Ensure(engine.Tree()).SetInterfaceScale(2);
    // At once, without a frame: the screen that changed it lays out again this frame.
    EXPECT_NEAR(canvas->ScaleFactor(), 1280.0f / 1920.0f * 2, 1e-4f);
    // The plain scale of 720 / 1080 = 0.667 doubles to 1.333, which leaves 1280 / 1.333 = 960 by
    // 720 / 1.333 = 540 units.
    EXPECT_NEAR(root->Size().x, 960, 0.05f);
    EXPECT_NEAR(root->Size().y, 540, 0.05f);
    EXPECT_TRUE(UiSystem::Ensure(engine.Tree()).LayoutDirty());
    // Unlike the canvas size, the camera's scale is compared only after a frame.
    engine.Step();
    EXPECT_NEAR(engine.MainCamera().Scale(), canvas->ScaleFactor(), 1e-5f)
        << "the board's world follows the UI";
    UiSystem::Ensure(engine.Tree()).SetInterfaceScale(0);  // nonsense is ignored
    EXPECT_NEAR(root->Size().y, 540, 0.05f);
}

TEST(CanvasSorting, HigherSortOrderDrawsLaterWhateverTheCreationOrder) {
    Engine engine(Screen(1920, 1080));
    auto* overlay = RectTransform::Create(engine.Tree(), "overlay");
    // The overlay is created first on purpose: by creation order alone its red child would be
    // drawn before the green one.
    overlay->Owner()->AddComponent<Canvas>()->SetSortOrder(10);
    auto* base = RectTransform::Create(engine.Tree(), "base");
    base->Owner()->AddComponent<Canvas>();
    auto* top = RectTransform::Create(engine.Tree(), "top", overlay->Owner());
    top->Owner()->AddComponent<Image>()->color = Color::Hex(0xff0000);
    auto* bottom = RectTransform::Create(engine.Tree(), "bottom", base->Owner());
    bottom->Owner()->AddComponent<Image>()->color = Color::Hex(0x00ff00);
    engine.Step();
    const auto& quads = engine.Draws().Quads();
    // The canvases add no quads of their own, so the two images are all there is and their index
    // is their drawing order.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, Color::Hex(0x00ff00));
    EXPECT_EQ(quads[1].color, Color::Hex(0xff0000));
}

}  // namespace
}  // namespace pf
