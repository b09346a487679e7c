// Escape closes the topmost open thing of the puzzle screen, one a press; a click beside a card
// closes it and reaches nothing below.
#include <gtest/gtest.h>

#include "play/main_screen_fixture.h"
#include "play/on_completed_game.h"
#include "play/setting_menu.h"
#include "shell/escape_closer.h"
#include "shell/theme_panel.h"

namespace pf {
namespace {

class Escape : public ::testing::Test, protected test::MainScreen {
protected:
    void PressEscape() {
        engine.GetInput().Inject({InputEvent::Kind::BackKey, {}});
        Frames(30);
    }
    EscapeCloser* Closer() { return engine.Tree().FindObjectOfType<EscapeCloser>(); }
    SettingMenu* Menu() { return engine.Tree().FindObjectOfType<SettingMenu>(true); }
    ThemePanel* Colours() { return engine.Tree().FindObjectOfType<ThemePanel>(true); }
    bool PreviewShown() { return FindButton("preview")->Owner()->FindChild("Active")->ActiveSelf(); }
    // A click at a point, held briefly.
    void ClickAt(Vec2 at) {
        Down(at);
        Frames(2);
        Up();
        Frames(20);
    }
};

TEST_F(Escape, ClosesOneThingAPressFromTheTopDown) {
    Open(Difficulty::Puzzle35);
    Click(FindButton("preview"));
    Click(FindButton("menu"));
    Frames(20);
    Click(FindButton("theme"));
    Frames(40);
    ASSERT_TRUE(PreviewShown());
    ASSERT_TRUE(Menu()->isShowing);
    ASSERT_TRUE(Colours()->isShowing);
    ASSERT_EQ(Closer()->Topmost(), "colours");

    PressEscape();
    EXPECT_FALSE(Colours()->isShowing);
    EXPECT_TRUE(Menu()->isShowing);
    EXPECT_TRUE(PreviewShown());
    PressEscape();
    EXPECT_FALSE(Menu()->isShowing);
    EXPECT_TRUE(PreviewShown());
    PressEscape();
    EXPECT_FALSE(PreviewShown());
    EXPECT_EQ(Closer()->Topmost(), "");
    PressEscape();  // nothing open: nothing happens
    EXPECT_FALSE(PreviewShown());
    EXPECT_FALSE(Menu()->isShowing);
}

TEST_F(Escape, ClosesTheTutorialOfTheFirstPuzzle) {
    store->SetInt("tutorial_closed", 0);  // the first puzzle ever opened
    Open(Difficulty::Puzzle35);
    ASSERT_EQ(Closer()->Topmost(), "tutorial");
    PressEscape();
    EXPECT_EQ(Closer()->Topmost(), "");
    EXPECT_TRUE(CUtils::IsTutorialClosed());
}

TEST_F(Escape, ClosesTheEndOfGameCard) {
    Open(Difficulty::Puzzle12);
    Controller()->OnComplete();
    Seconds(1);
    ASSERT_EQ(Closer()->Topmost(), "end-of-game");
    PressEscape();
    EXPECT_EQ(Closer()->Topmost(), "");
}

TEST_F(Escape, AClickBesideTheMenuCardClosesItAndReachesNothing) {
    Open(Difficulty::Puzzle35);
    Click(FindButton("menu"));
    Frames(20);
    ASSERT_TRUE(Menu()->isShowing);
    Tile* tile = MiddleTrayTile();
    const float trayY = TrayContent()->Position().y;
    // A press on a tray tile with a sideways move would lift it; with the menu open it only
    // closes the menu.
    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + Vec2{-60, 0}, 6);
    Up();
    Frames(20);
    EXPECT_FALSE(Menu()->isShowing);
    EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
    EXPECT_EQ(CountEffect("piece_out"), 0);
    EXPECT_EQ(TrayContent()->Position().y, trayY);
    // Closed, the board plays again.
    DropFromTray(tile, 3, 2);
    EXPECT_TRUE(GetBoard()->IsOnBoard(tile));
}

TEST_F(Escape, AClickBesideTheEndOfGameCardClosesIt) {
    Open(Difficulty::Puzzle12);
    Controller()->OnComplete();
    Seconds(1);
    ASSERT_EQ(Closer()->Topmost(), "end-of-game");
    ClickAt({20, 20});
    EXPECT_EQ(Closer()->Topmost(), "");
}

// However the card is closed, the finished picture stays with "More" to go on: Escape is no
// dead end where the pointer is none.
TEST_F(Escape, TheEndOfGameCardClosedEitherWayLeavesMoreToGoOn) {
    for (bool byKey : {false, true}) {
        Open(Difficulty::Puzzle12);
        Controller()->OnComplete();
        Seconds(1);
        ASSERT_EQ(Closer()->Topmost(), "end-of-game");
        if (byKey)
            PressEscape();
        else
            ClickAt({20, 20});
        Seconds(2);
        const GameObject* more = engine.Tree().FindObjectOfType<OnCompletedGame>(true)->nextButton.Get();
        ASSERT_TRUE(more) << byKey;
        EXPECT_TRUE(more->ActiveInHierarchy()) << (byKey ? "escape" : "click");
    }
}

}  // namespace
}  // namespace pf
