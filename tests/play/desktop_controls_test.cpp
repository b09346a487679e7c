// The puzzle screen with a mouse and a keyboard: wheel zoom, pan, keys.
#include <gtest/gtest.h>

#include "platform/ui/event_system.h"
#include "play/hint_guide.h"
#include "play/main_screen_fixture.h"
#include "play/tile_dresser.h"
#include "state/accessibility_settings.h"

namespace pf {
namespace {

using test::MainScreen;

// Each helper injects input and then runs frames, so a test can look at the result straight after
// the call. Positions are compared on the screen or in board-local picture pixels, whichever
// should stay fixed.
class DesktopControls : public ::testing::Test, protected MainScreen {
protected:
    // The wheel event carries the notches where other pointer events carry a position, so the
    // pointer has to be moved to the target first.
    void Wheel(Vec2 at, float notches) {
        engine.GetInput().Inject({InputEvent::Kind::PointerMove, at});
        engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, notches}});
        Frames(2);
    }
    void Press(Key key) {
        InputEvent e{InputEvent::Kind::Key, {}};
        e.key = key;
        engine.GetInput().Inject(e);
        Frames(2);
    }
    GameObject* Content() const { return Zoom()->transforms[0].Get(); }
    // The screen point of a board-local point, at the current zoom and pan.
    Vec2 BoardScreen(Vec2 local) { return Screen(Mono()->tileRegion->TransformPoint({local.x, local.y, 0})); }
    // The inverse of BoardScreen: screen to world through the camera, then into the tile region's
    // own space. It uses the zoom and pan of the moment, so the same screen point can give another
    // board point after a zoom.
    Vec2 BoardLocal(Vec2 screen) {
        return Mono()->tileRegion->InverseTransformPoint(engine.MainCamera().ScreenToWorld(screen)).xy();
    }
    // The preview button shows its highlighted look while the whole picture is shown.
    bool PreviewShown() { return FindButton("preview")->Owner()->FindChild("Active")->ActiveSelf(); }
    // A wheel notch over the tray moves it on by one tile's slot, and slow notches one each.
    void CheckOneNotchMovesOneSlot();
};

struct WheelCase {
    const char* name;
    Vec2 boardPoint;  // board-local picture pixels under the pointer
};

// DesktopControls is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WheelZoom : public DesktopControls, public ::testing::WithParamInterface<WheelCase> {};

// A zoom about the board's own middle could pass the centre row; the rows near the corners tell it
// apart from a zoom about the pointer.
INSTANTIATE_TEST_SUITE_P(Points, WheelZoom,
                         ::testing::Values(WheelCase{"top_right", {1850, 1300}},
                                           WheelCase{"centre", {1000, 720}},
                                           WheelCase{"bottom_left", {150, 150}},
                                           WheelCase{"top_left", {150, 1300}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(WheelZoom, ZoomsTheBoardAroundThePointer) {
    Open(Difficulty::Puzzle35);
    // Taken before the zoom and kept as a fixed screen point, so that converting it back
    // afterwards shows which board point now lies there.
    const Vec2 at = BoardScreen(GetParam().boardPoint);
    Wheel(at, 2);
    EXPECT_GT(Zoom()->zoom, 1.2f);
    const Vec2 under = BoardLocal(at);
    EXPECT_NEAR(under.x, GetParam().boardPoint.x, 0.5f) << "the point under the pointer stays";
    EXPECT_NEAR(under.y, GetParam().boardPoint.y, 0.5f);
    // Six notches back against two forward would overshoot, so this also checks that the zoom
    // stops at exactly 1.
    Wheel(at, -6);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1);
}

TEST_F(DesktopControls, TheWheelOverTheTrayScrollsTheTrayAndLeavesTheZoom) {
    Open(Difficulty::Puzzle35);
    GameObject* content = TrayContent();
    const float y = content->Position().y;
    Wheel(Screen(MiddleTrayTile()->Owner()), -3);
    Frames(10);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1);
    EXPECT_NE(content->Position().y, y);
}

TEST_F(DesktopControls, OneWheelNotchMovesTheTrayOnByOneTileSlot) {
    Open(Difficulty::Puzzle140);
    CheckOneNotchMovesOneSlot();
}

// Larger slots, the player's or a wide window's: a notch still moves the tray by one.
struct SlotCase {
    const char* name;
    int width, height;
    bool largeTray;
};

class TrayWheel : public DesktopControls, public ::testing::WithParamInterface<SlotCase> {};

INSTANTIATE_TEST_SUITE_P(Slots, TrayWheel,
                         ::testing::Values(SlotCase{"larger_tray", 1280, 720, true},
                                           SlotCase{"ultrawide", 2560, 1080, false},
                                           SlotCase{"ultrawide_larger_tray", 3440, 1440, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(TrayWheel, OneNotchMovesTheTrayOnByOneSlotOfAnySize) {
    // Window size and settings are in place before the puzzle opens, so the tray is built with
    // them.
    engine.SetScreenSize(GetParam().width, GetParam().height);
    AccessibilitySettings settings = AccessibilitySettings::Read();
    settings.largeTray = GetParam().largeTray;
    settings.Store();
    Open(Difficulty::Puzzle140);
    // Without a larger slot this row would only repeat the test at the ordinary size.
    ASSERT_GT(TileDresser::TraySlotNow(), TileDresser::TraySlot) << "a larger slot";
    CheckOneNotchMovesOneSlot();
}

// Measures the slot as the distance between the first two tray tiles, then expects each notch to
// bring the next tile to where the first one stood. Only the starting height of tile 0 is kept;
// the other positions are read again after each scroll.
void DesktopControls::CheckOneNotchMovesOneSlot() {
    std::vector<Tile*> tiles = TrayTiles();
    ASSERT_GT(tiles.size(), 10u);
    const Vec2 first = Screen(tiles[0]->Owner()), second = Screen(tiles[1]->Owner());
    const float slot = first.y - second.y;  // screen pixels from one tray tile to the next
    ASSERT_GT(slot, 40.0f);
    Wheel(Screen(MiddleTrayTile()->Owner()), -1);
    // Gives the scroll time to come to rest before its end position is measured.
    Frames(30);
    EXPECT_NEAR(Screen(tiles[1]->Owner()).y, first.y, 0.5f) << "one notch, one slot";
    // Slow notches, half a second apart, one slot each.
    for (int i = 0; i < 3; ++i) {
        // The middle tile is looked up anew each time, because the tray has moved and another tile
        // may be in the middle.
        Wheel(Screen(MiddleTrayTile()->Owner()), -1);
        Frames(30);
    }
    // One notch and then three more make four slots, so tile 4 now stands where tile 0 began. With
    // slots of 90 pixels it would have started 360 below. The half pixel allowed covers all four
    // notches together, so small errors may not add up.
    EXPECT_NEAR(Screen(tiles[4]->Owner()).y, first.y, 0.5f);
}

TEST_F(DesktopControls, DraggingEmptyBoardSpacePansAZoomedBoard) {
    Open(Difficulty::Puzzle35);
    // Two steps, from 1 to 1.5 to 2, make the board larger than its frame and leave it room to
    // pan.
    Press(Key::Plus);
    Press(Key::Plus);
    ASSERT_FLOAT_EQ(Zoom()->zoom, 2);
    const Vec2 start = BoardScreen({1000, 720});
    const Vec3 before = Content()->Position();
    Down(start);
    MoveTo(start + Vec2{120, -80}, 6);
    Up();
    Frames(2);
    const Vec3 after = Content()->Position();
    // Both world positions are converted to screen pixels, so the content must follow the pointer
    // one to one, 120 across and -80 in y, and not by twice that at zoom 2.
    const Vec2 moved = Screen(after) - Screen(before);
    EXPECT_NEAR(moved.x, 120, 1);
    EXPECT_NEAR(moved.y, -80, 1);
}

TEST_F(DesktopControls, KeysZoomPreviewAndFilterTheEdges) {
    Open(Difficulty::Puzzle35);
    Press(Key::Plus);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1.5f);
    Press(Key::Plus);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 2);
    Press(Key::Plus);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 2) << "no further than 2";
    Press(Key::Minus);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1.5f);
    Press(Key::Minus);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1);

    EXPECT_FALSE(PreviewShown());
    Press(Key::Space);
    EXPECT_TRUE(PreviewShown());
    Press(Key::Space);
    EXPECT_FALSE(PreviewShown());

    Press(Key::E);
    EXPECT_TRUE(Controller()->enableEdgeTile);
    // Equality checks both directions: inner tiles are hidden and edge tiles stay visible.
    for (Tile* t : TrayTiles()) EXPECT_EQ(t->Owner()->ActiveSelf(), t->IsEdgeTile());
    Press(Key::E);
    EXPECT_FALSE(Controller()->enableEdgeTile);

    Press(Key::H);
    // Fatal on failure, because the next line goes through the instance.
    ASSERT_TRUE(HintGuide::instance);
    EXPECT_TRUE(HintGuide::instance->Showing());
    // The count goes up with each hint used; it is not a number of hints left.
    EXPECT_EQ(Prefs::CurrentHints(), 1);
}

TEST_F(DesktopControls, KeysWaitWhileTheTutorialCoversTheScreen) {
    store->SetInt("tutorial_closed", 0);  // the first puzzle ever opened shows the tutorial
    Open(Difficulty::Puzzle35);
    Press(Key::Space);
    Press(Key::Plus);
    Press(Key::E);
    Press(Key::H);
    EXPECT_FALSE(PreviewShown());
    EXPECT_EQ(Prefs::CurrentHints(), 0) << "no hint under the tutorial";
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1);
    EXPECT_FALSE(Controller()->enableEdgeTile);
    Click(FindButton("tutorial-close"));
    Frames(30);
    // A single press shows the picture, so the Space pressed under the tutorial was dropped and
    // not kept for later: replayed, it would have made two toggles and left the preview hidden. It
    // also proves that the key itself works, and that the tutorial was what held it back.
    Press(Key::Space);
    EXPECT_TRUE(PreviewShown());
}

}  // namespace
}  // namespace pf
