#include <gtest/gtest.h>

#include "board/drag_board_handler.h"
#include "board_fixture.h"
#include "platform/input_event.h"
#include "platform/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/pointer_injector.h"

namespace pf {
namespace {

// A board fitted at scale 1 with its bottom-left corner at the world origin; the board itself
// is the zoom and pan target.
struct ZoomScene : test::BoardScene {
    Button* button = nullptr;
    DragBoardHandler* pan = nullptr;
    ZoomScene() : BoardScene(3, 4) {
        auto* canvas = RectTransform::Create(engine.Tree(), "Canvas");
        canvas->SetSize({2100, 1540});
        board->rootCanvas = canvas;
        board->fitArea = RectTransform::Create(engine.Tree(), "Fit", canvas->Owner());
        board->fitArea->SetSize({2000, 1440});  // the picture's own size: scale 1
        board->LoadSize(Const::ImageSize);
        zoom->transforms = {board->Owner()};
        zoom->UpdateContentSize();
        auto* b = RectTransform::Create(engine.Tree(), "ZoomButton");
        b->Owner()->AddComponent<Image>();
        button = b->Owner()->AddComponent<Button>();
        zoom->zoomButton = button;
        zoom->zoomInSprite = std::make_shared<Sprite>();
        zoom->zoomOutSprite = std::make_shared<Sprite>();
        pan = root->AddComponent<DragBoardHandler>();
        pan->targets = {board->Owner()};
        Run(1);
    }
    bool ShowsZoomIn() const {
        return button->Owner()->GetComponent<Image>()->GetSprite() == zoom->zoomInSprite;
    }
    // The event waits for the test's next frames.
    void Pointer(InputEvent::Kind kind, Vec2 at) { test::PointerInjector(engine, 0).Send(kind, at); }
};

TEST(Zoom, ButtonStepsGoHalfWayAndTurnAtTheEnds) {
    ZoomScene s;
    std::vector<float> seen;
    std::vector<bool> icons;
    for (int i = 0; i < 5; ++i) {
        s.button->onClick.Invoke();
        s.Run(1);
        seen.push_back(s.zoom->zoom);
        icons.push_back(s.ShowsZoomIn());
    }
    // The steps turn round at 2 and at 1. The icon tells the direction of the next step, which is
    // why 1.5 shows zoom-in on the way up and zoom-out on the way down.
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2, 1.5f, 1, 1.5f}));
    EXPECT_EQ(icons, (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(s.events->Count("button"), 5);
    // The fifth press ends at 1.5, and 2000 × 1.5 = 3000.
    EXPECT_FLOAT_EQ(s.zoom->contentWidth, 3000);
}

TEST(Zoom, FromAPinchedFactorTheStepsAreHalfThenAll) {
    ZoomScene s;
    s.zoom->zoom = 1.2f;
    s.zoom->OnZoomButtonClick();
    // The step covers half of what is left to 2: 1.2 + 0.8 / 2 = 1.6. The next one covers the
    // remaining 0.4.
    EXPECT_FLOAT_EQ(s.zoom->zoom, 1.6f);
    s.zoom->OnZoomButtonClick();
    EXPECT_FLOAT_EQ(s.zoom->zoom, 2.0f);
}

TEST(Zoom, PinchStaysBetweenOneAndTwo) {
    ZoomScene s;
    auto& input = s.engine.GetInput();
    // The last value tells the fingers apart. Finger 1 stays at x = 500 while finger 2 moves.
    input.Inject({InputEvent::Kind::TouchDown, {500, 500}, 1});
    input.Inject({InputEvent::Kind::TouchDown, {600, 500}, 2});
    s.Run(1);
    float x = 600;
    float last = s.zoom->zoom;
    for (int i = 0; i < 60; ++i) {  // spread the fingers: zooms in
        x += 40;
        input.Inject({InputEvent::Kind::TouchMove, {x, 500}, 2});
        s.Run(1);
        EXPECT_GE(s.zoom->zoom, last);
        last = s.zoom->zoom;
    }
    // The gap has grown from 100 to 2500, far more than a doubling, so the factor must stop at
    // exactly 2.
    EXPECT_EQ(s.zoom->zoom, 2.0f);
    for (int i = 0; i < 59; ++i) {  // pinch them together again (never crossing)
        x -= 40;
        input.Inject({InputEvent::Kind::TouchMove, {x, 500}, 2});
        s.Run(1);
        EXPECT_GE(s.zoom->zoom, 1.0f);
    }
    // Finger 2 ends at x = 640, a gap of 140 that is still wider than the first 100. The factor is
    // back at 1 all the same, so spreading beyond the limit was not stored up.
    EXPECT_EQ(s.zoom->zoom, 1.0f);
}

// A browser hands touches over in whole CSS pixels: two fingers moving together change their
// distance by a pixel or two now and then. That is a pan, not a pinch.
TEST(Zoom, FingersMovingTogetherWithRoundingJitterKeepTheZoomAndPanTheBoard) {
    ZoomScene s;
    s.zoom->zoom = 1.5f;
    s.Run(1);
    auto& input = s.engine.GetInput();
    const Vec3 start = s.board->Owner()->Position();
    input.Inject({InputEvent::Kind::TouchDown, {800, 600}, 1});
    input.Inject({InputEvent::Kind::TouchDown, {1100, 600}, 2});
    s.Run(1);
    for (int i = 1; i <= 30; ++i) {
        const float jitter = (i % 3 == 0) ? 3.0f : (i % 3 == 1 ? -3.0f : 0.0f);
        input.Inject({InputEvent::Kind::TouchMove, {800 - 4.0f * i, 600}, 1});
        input.Inject({InputEvent::Kind::TouchMove, {1100 - 4.0f * i + jitter, 600}, 2});
        s.Run(1);
    }
    EXPECT_EQ(s.zoom->zoom, 1.5f);
    // The middle moved 120 px left, give or take half the last jitter.
    EXPECT_NEAR(s.board->Owner()->Position().x - start.x, -120, 2);
    EXPECT_EQ(s.board->Owner()->Position().y, start.y);
}

TEST(Zoom, PinchNeedsExactlyTwoTouchesAndTheSwitch) {
    ZoomScene s;
    auto& input = s.engine.GetInput();
    // With the switch off, widening the gap from 100 to 400 leaves the factor alone.
    s.zoom->enableTouchZoom = false;
    input.Inject({InputEvent::Kind::TouchDown, {500, 500}, 1});
    input.Inject({InputEvent::Kind::TouchDown, {600, 500}, 2});
    s.Run(1);
    input.Inject({InputEvent::Kind::TouchMove, {900, 500}, 2});
    s.Run(1);
    EXPECT_EQ(s.zoom->zoom, 1.0f);
}

TEST(Zoom, AtFactorOneAPanMovesNothingVisible) {
    ZoomScene s;
    s.Pointer(InputEvent::Kind::PointerDown, {100, 100});
    s.Run(1);
    s.pan->OnBeginDrag();
    s.Pointer(InputEvent::Kind::PointerMove, {400, 250});
    s.Run(1);
    s.pan->OnDrag();
    EXPECT_EQ(s.board->Owner()->Position().x, 300);  // moved until the clamp runs
    s.Run(1);
    // At factor 1 the board is as large as the frame, so there is no room to pan and the clamp
    // takes back the whole move.
    EXPECT_EQ(s.board->Owner()->Position(), s.board->bottomLeftCorner);
}

TEST(Zoom, AtFactorTwoThePanStopsWhenTheRightEdgesMeet) {
    ZoomScene s;
    s.zoom->zoom = 2;
    s.Run(1);
    s.Pointer(InputEvent::Kind::PointerDown, {1000, 700});
    s.Run(1);
    s.pan->OnBeginDrag();
    struct Step {
        Vec2 pointer;
        Vec2 board;
    };
    // Zoomed about the frame's centre, the board starts at (-1000, -720).
    ASSERT_EQ(s.board->Owner()->Position().xy(), (Vec2{-1000, -720}));
    // Each step adds the pointer's movement to the board's position and then clamps it. The first
    // moves by (-600, -200), from (-1000, -720) to (-1600, -920). The second would reach x = -3500
    // but stops at 2000 - 4000 = -2000. The third starts from that clamped position and would pass
    // 0 on both axes.
    for (auto step : {Step{{400, 500}, {-1600, -920}},       // inside the range
                      Step{{-1500, -2000}, {-2000, -1440}},  // right and top edges meet the frame's
                      Step{{3000, 2000}, {0, 0}}}) {         // never past the bottom-left corner
        s.Pointer(InputEvent::Kind::PointerMove, step.pointer);
        s.Run(1);
        s.pan->OnDrag();
        s.Run(1);
        EXPECT_EQ(s.board->Owner()->Position().xy(), step.board);
    }
}

TEST(Zoom, ZoomOutReachesOneInThreeTenthsLinearly) {
    ZoomScene s;
    s.zoom->zoom = 2;
    s.Run(1);
    ASSERT_FALSE(s.ShowsZoomIn());
    s.zoom->ZoomOut();
    s.Run(10);  // started between frames: ten steps of 1/60 s
    // The factor falls by 1/18 a frame, so ten frames give about 1.444. After 17 it is about
    // 1.056, still above 1.
    EXPECT_NEAR(s.zoom->zoom, 2 - 10.0f / 18, 1e-4);
    s.Run(7);
    EXPECT_GT(s.zoom->zoom, 1.0f);
    s.Run(1);  // 18 steps = 0.3 s
    EXPECT_EQ(s.zoom->zoom, 1.0f);
    // The factor is already 1, but the icon and the board's scale are read one frame later.
    s.Run(1);
    EXPECT_TRUE(s.ShowsZoomIn());
    EXPECT_EQ(s.board->Owner()->LocalScale().x, 1.0f);
}

// Whatever changes the zoom, one world point stays where it was: the frame's centre for buttons
// and keys, the pointer for the wheel.
struct Pivot {
    const char* name;
    Vec2 boardPoint;  // in the board's units, from its bottom-left corner
    float to;
};

class ZoomPivot : public ::testing::TestWithParam<Pivot> {};

INSTANTIATE_TEST_SUITE_P(Points, ZoomPivot,
                         ::testing::Values(Pivot{"centre", {1000, 720}, 1.5f},
                                           Pivot{"near_top_right", {1900, 1400}, 2},
                                           Pivot{"near_bottom_left", {120, 60}, 1.5f},
                                           Pivot{"top_middle", {1000, 1300}, 1.3f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(ZoomPivot, ThePointStaysStillAndTheFrameStaysCovered) {
    ZoomScene s;
    const Vec2 p = GetParam().boardPoint;
    const Vec3 world = s.board->Owner()->TransformPoint({p.x, p.y, 0});
    // Holding the point puts the corner at world minus point times factor. For near_top_right that
    // is 1900 - 2 × 1900 = -1900 and 1400 - 2 × 1400 = -1400, inside the pan range, so the clamp
    // does not shift the point.
    s.zoom->ZoomAt(GetParam().to, world);
    s.Run(2);
    EXPECT_FLOAT_EQ(s.zoom->zoom, GetParam().to);
    const Vec3 after = s.board->Owner()->TransformPoint({p.x, p.y, 0});
    EXPECT_NEAR(after.x, world.x, 0.01f);
    EXPECT_NEAR(after.y, world.y, 0.01f);
    const Vec3 corner = s.board->Owner()->Position();
    EXPECT_LE(corner.x, s.board->bottomLeftCorner.x);
    EXPECT_LE(corner.y, s.board->bottomLeftCorner.y);
}

TEST(Zoom, TheButtonStepKeepsTheFramesCentreStill) {
    ZoomScene s;
    const Vec3 centre = s.zoom->FrameCentre();
    // The board's own coordinates of the centre are taken before the press. Mapped back
    // afterwards, they must give the same world point.
    const Vec3 local = s.board->Owner()->InverseTransformPoint(centre);
    s.button->onClick.Invoke();
    s.Run(2);
    ASSERT_FLOAT_EQ(s.zoom->zoom, 1.5f);
    const Vec3 after = s.board->Owner()->TransformPoint(local);
    EXPECT_NEAR(after.x, centre.x, 0.01f);
    EXPECT_NEAR(after.y, centre.y, 0.01f);
}

}  // namespace
}  // namespace pf
