/*
 * Checks the progress badge in two ways: its time formatting as a plain function over a table of
 * seconds, and its two texts on an opened puzzle screen. The screen test drops one tile on its
 * home cell and one elsewhere, then compares the badge with the tile count and the stored play
 * time. It ends by checking that the badge lies within the window.
 */
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "play/main_screen_fixture.h"
#include "play/progress_badge.h"

namespace pf {
namespace {

struct TimeCase {
    const char* name;
    int seconds;
    const char* shown;
};

class PlayTimeText : public ::testing::TestWithParam<TimeCase> {};

// Minutes are padded only when hours are shown: 750 s is 12 * 60 + 30 and reads 12:30, while 3723
// s is 3600 + 2 * 60 + 3 and reads 1:02:03. Negative input reads as zero.
INSTANTIATE_TEST_SUITE_P(Times, PlayTimeText,
                         ::testing::Values(TimeCase{"zero", 0, "0:00"}, TimeCase{"seconds", 7, "0:07"},
                                           TimeCase{"minutes", 750, "12:30"},
                                           TimeCase{"just_under_an_hour", 3599, "59:59"},
                                           TimeCase{"hours", 3723, "1:02:03"},
                                           TimeCase{"negative", -5, "0:00"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(PlayTimeText, ReadsAsAClock) {
    EXPECT_EQ(ProgressBadge::FormatTime(GetParam().seconds), GetParam().shown);
}

class ProgressOnScreen : public ::testing::Test, protected test::MainScreen {
protected:
    ProgressBadge* Badge() { return engine.Tree().FindObjectOfType<ProgressBadge>(); }
};

TEST_F(ProgressOnScreen, ShowsTilesAtHomeOfAllAndThePlayTime) {
    // The play time lives in the preferences, so it is reset before opening to give the badge a
    // known start.
    Prefs::SetGameTime(0);
    Open(Difficulty::Puzzle12);
    ProgressBadge* badge = Badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->tiles->GetText(), "0/12");
    EXPECT_EQ(badge->time->GetText(), "0:01") << "the play time counts from the opening";
    // One tile at home, another on the board away from home.
    Tile* first = TrayTiles()[0];
    const Vec2 home = first->finalPosition;
    DropFromTray(first, static_cast<int>(home.x), static_cast<int>(home.y));
    ASSERT_EQ(first->position, home);
    Tile* second = TrayTiles()[0];
    // The search walks along the bottom row until the cell is neither tile's home. Two cells are
    // excluded, so it stops after at most two steps. Without it the second tile might count as
    // placed, or land on the first.
    Vec2 away{0, 0};
    while (away == home || away == second->finalPosition) away.x += 1;
    DropFromTray(second, static_cast<int>(away.x), static_cast<int>(away.y));
    ASSERT_TRUE(GetBoard()->IsOnBoard(second));
    Frames(1);
    EXPECT_EQ(badge->tiles->GetText(), "1/12");
    Seconds(3);
    // The expected text comes from the stored time because the drops also use up frames. The lower
    // bound of 4 is the second shown at opening plus the three run here.
    EXPECT_EQ(badge->time->GetText(), ProgressBadge::FormatTime(Prefs::GameTime()));
    EXPECT_GE(Prefs::GameTime(), 4);
    // Inside the window.
    const Rect r = badge->Owner()->GetComponent<RectTransform>()->WorldBounds();
    const Vec2 a = Screen(Vec3{r.x, r.y, 0}), b = Screen(Vec3{r.x + r.width, r.y + r.height, 0});
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(b.x, static_cast<float>(engine.ScreenWidth()));
    EXPECT_LE(b.y, static_cast<float>(engine.ScreenHeight()));
}

}  // namespace
}  // namespace pf
