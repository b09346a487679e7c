// Hints through the script driver, with the game's real scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "board/mono_utils.h"
#include "board/tile.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "play/hint_guide.h"
#include "play/main_controller.h"
#include "puzzle_session.h"

namespace pf::test {
namespace {

// Follows the first open-image on a fresh store, where the tutorial lies over the buttons.
// Openings on a store that has already been through it leave this out.
const std::string Close = "click tutorial-close\n";

struct HintLine {
    int tile = -1;
    int x = -1;
    int y = -1;
};
// Expects a leading word, the tile number, a second word and then x and y; the two words are
// skipped unchecked. A line that ends early leaves -1 in the fields it didn't reach, and no home
// cell has that value.
HintLine ParseHint(const std::string& line) {
    HintLine h;
    std::istringstream in(line);
    std::string word, cell;
    in >> word >> h.tile >> cell >> h.x >> h.y;
    return h;
}

// Tiles are numbered row by row from the top-left; cells count rows from the bottom.
HintLine HomeOf(int tile, int col, int row) {
    // With 4 columns and 3 rows, tile 5 gives x = 5 % 4 = 1 and y = 3 - 1 - 5 / 4 = 1. The
    // subtraction turns rows counted from the top into rows counted from the bottom.
    return {tile, tile % col, row - 1 - tile / col};
}

TEST(HintScript, AHintPointsNextToAPlacedTileAndASecondPressPicksAnother) {
    PuzzleSession s;
    // Tile 5 is home at (1, 1), the middle of the 4 × 3 board.
    ScriptRun run = s.Run("seed 3\nopen-image " + DemoPhoto + " 0\n" + Close +
                          "drop 5 1 1\nclick hint\nclick hint\nwait 2.5\nclick hint\ndump hints\n");
    // The first two presses come while a hint is showing or about to show; the wait of 2.5 seconds
    // outlasts the hint, so the third press finds none.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.Lines("hint ");
    ASSERT_EQ(lines.size(), 3u) << run.out;
    const HintLine first = ParseHint(lines[0]), second = ParseHint(lines[1]), third = ParseHint(lines[2]);
    for (const HintLine& h : {first, second, third}) {
        const HintLine home = HomeOf(h.tile, 4, 3);
        EXPECT_EQ(h.x, home.x) << lines[0];
        EXPECT_EQ(h.y, home.y) << lines[0];
        // The sum of both distances is 1 just for the four cells that share a side with (1, 1).
        // Tile 6, at home in (2, 1), gives 1 + 0; a diagonal neighbour would give 2.
        EXPECT_EQ(std::abs(h.x - 1) + std::abs(h.y - 1), 1) << "a neighbour of the placed tile: " << run.out;
    }
    EXPECT_NE(second.tile, first.tile);
    EXPECT_EQ(third.tile, first.tile) << "once the hint is gone a press starts over";
    // Each press counts, also the second one, which replaced a hint still on show.
    EXPECT_EQ(run.Lines("hints ").at(0), "hints 3");
    ASSERT_TRUE(HintGuide::instance->Showing());
    ASSERT_EQ(s.Run("wait 2.1\n").status, 0);
    EXPECT_FALSE(HintGuide::instance->Showing()) << "gone after two seconds";
}

TEST(HintScript, HintsAreKeptWithTheProgressAndShownOnTheEndCardAndApartInTheBests) {
    // The store outlives the sessions and is all they share, so whatever the second session knows
    // of the first came through the saved preferences.
    auto store = std::shared_ptr<PrefStore>(PrefStore::InMemory());
    {
        PuzzleSession s(store);
        ScriptRun run =
            s.Run("open-image " + DemoPhoto + " 0\n" + Close + "drop 5 1 1\nclick hint\nclick hint\n");
        ASSERT_EQ(run.status, 0) << run.err;
    }
    PuzzleSession s(store);
    ScriptRun run = s.Run("open-image " + DemoPhoto +
                          " 0\ndump hints\nclick hint\nsolve\nwait 1\n"
                          "dump best Local bokeh_lights.jpg\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // This count was dumped before the new press, so it shows the two hints of the first session
    // alone. The press after it makes the 3 that the end card names.
    EXPECT_EQ(run.Lines("hints ").at(0), "hints 2") << "the reopened puzzle keeps its count";
    ASSERT_EQ(run.Lines("best ").size(), 1u) << run.out;
    EXPECT_TRUE(run.Lines("best ").at(0).ends_with(" 1 rotation off hints")) << run.out;
    const Text* summary = MainController::instance->endSummary.Get();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->GetText().ends_with(", 3 hints")) << summary->GetText();

    // Played again without a hint: a best of its own, and the count starts afresh.
    ScriptRun clean = s.Run("open-image " + DemoPhoto +
                            " 0\ndump hints\nsolve\nwait 1\n"
                            "dump best Local bokeh_lights.jpg\n");
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.Lines("hints ").at(0), "hints 0");
    ASSERT_EQ(clean.Lines("best ").size(), 2u) << clean.out;
    // The run without hints is listed first and doesn't replace the hinted one; the word "hints"
    // at the end of the line tells the two apart.
    EXPECT_TRUE(clean.Lines("best ").at(0).ends_with(" 1 rotation off")) << clean.out;
    EXPECT_TRUE(clean.Lines("best ").at(1).ends_with(" 1 rotation off hints")) << clean.out;
    EXPECT_EQ(MainController::instance->endSummary->GetText().find("hint"), std::string::npos);
}

TEST(HintScript, ATrayTileHintedIsScrolledIntoTheTraysView) {
    PuzzleSession s;
    ScriptRun run = s.Run("seed 5\nopen-image " + DemoPhoto + " 4\n" + Close + "click hint\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const HintLine hint = ParseHint(run.Lines("hint ").at(0));
    Tile* hinted = nullptr;
    for (Tile* t : s.engine.Tree().FindObjectsOfType<Tile>())
        if (t->tileIndex == hint.tile) hinted = t;
    ASSERT_TRUE(hinted);
    ScrollRect* tray = MonoUtils::instance->scrollRect.Get();
    ASSERT_EQ(hinted->Owner()->Parent(), MonoUtils::instance->TrayContent()) << "a tray tile at the start";
    // Guards the test's own premise: a tile near the top of the tray would be in view without
    // scrolling, and the last check would pass for nothing. If the seeded order changes, another
    // seed is needed.
    EXPECT_GT(hinted->Owner()->SiblingIndex(), 10) << "seed 5 deals a corner far down the tray";
    const Rect view = tray->ViewRect()->WorldBounds();
    const Vec2 centre = hinted->Owner()->GetComponent<RectTransform>()->WorldBounds().Center();
    EXPECT_TRUE(view.Contains(centre)) << "the hinted tile lies in the tray's view";
}

TEST(HintScript, InRotationModeTheOutlinesMarkTheTopAndAFinishedBoardHasNoHint) {
    PuzzleSession s;
    ScriptRun run = s.Run("seed 1\nopen-image " + DemoPhoto + " 0 rotation\n" + Close + "click hint\n");
    ASSERT_EQ(run.status, 0) << run.err;
    int outlines = 0;
    for (RectTransform* rt : s.engine.Tree().FindObjectsOfType<RectTransform>()) {
        // The search returns the whole scene's rectangles, so outlines are picked out by object
        // name. Renaming that object makes the count below 0.
        if (rt->Owner()->Name() != "Hint Outline") continue;
        ++outlines;
        EXPECT_EQ(rt->Owner()->ChildCount(), 5) << "four sides and the top's tab";
    }
    EXPECT_EQ(outlines, 2) << "the tile's and its home cell's";
    ScriptRun done = s.Run("solve\nclick hint\n");
    // The script stops with status 2 because the click can't reach its button, so no hint is asked
    // for on the solved board.
    EXPECT_EQ(done.status, 2) << "the end card covers the button: " << done.out;
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// The ghost picture's image on the board, none when not shown.
const Image* ShownGhost() {
    // Each step may be missing: the controller before a puzzle is open, the ghost reference, or an
    // active parent. All of them end in null, which callers read as not shown.
    const MainController* c = MainController::instance.Get();
    const Image* ghost = c ? c->refs.ghost.Get() : nullptr;
    return ghost && ghost->Owner()->ActiveInHierarchy() ? ghost : nullptr;
}

TEST(GhostScript, TheMenuEntryShowsThePhotoFaintlyAndTheChoiceIsKept) {
    auto store = std::shared_ptr<PrefStore>(PrefStore::InMemory());
    {
        PuzzleSession s(store);
        ScriptRun run = s.Run("open-image " + DemoPhoto + " 1\n" + Close);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(ShownGhost()) << "off until chosen";
        run = s.Run("click menu\nclick ghost\ndump pref ghost_picture\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.Lines("pref ").at(0), "pref ghost_picture 1");
        const Image* ghost = ShownGhost();
        ASSERT_TRUE(ghost);
        ASSERT_TRUE(ghost->GetSprite());
        // Compares the sprite itself, not its look: the ghost shares the finished picture's
        // sprite, and the faintness comes from the image's colour alone.
        EXPECT_EQ(ghost->GetSprite(), MainController::instance->completeSprite) << "the photo itself";
        EXPECT_LT(ghost->color.a, 0.5f) << "faint";
    }
    // A new session on the same store, so the choice can come from the saved preference alone. The
    // menu entry is a switch, and the click further down turns the ghost off again.
    PuzzleSession s(store);
    ScriptRun run = s.Run("open-image " + DemoPhoto + " 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ShownGhost()) << "the next puzzle opens with it";
    run = s.Run("click menu\nclick ghost\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(ShownGhost());
}

}  // namespace
}  // namespace pf::test
