// The puzzle screen played through the script driver, with the game's real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "board/level_data.h"
#include "board/mono_utils.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "puzzle_session.h"

namespace pf::test {
namespace {

// The tutorial covers the first puzzle ever opened; a player closes it first.
const std::string Close = "click tutorial-close\n";
const std::string Open12 = "open-image " + DemoPhoto + " 0\n" + Close;
// Difficulty 1 cuts the same photo into 35 tiles.
const std::string Open35 = "open-image " + DemoPhoto + " 1\n" + Close;

// Takes a copy, so the caller's order is kept. It serves to compare which tiles are present when
// the shuffled order is not known.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}
// Returns 0 to n - 1, the indices of a full deal of n tiles; n must not be negative.
std::vector<int> Range(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(PuzzleScript, OpeningStoresTheSelectionAndDealsEveryTile) {
    PuzzleSession s;
    ScriptRun run = s.Run(Open12 +
                          "dump tray\ndump board\ndump pref current_category\ndump pref current_photo\n"
                          "dump pref current_diff\ndump pref rotation_enabled\ndump zoom\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines("tray").size(), 1u) << run.out;
    TrayLine tray = ParseTray(run.Lines("tray")[0]);
    // No seed is set, so the order differs between runs and only the set of tiles can be checked.
    EXPECT_EQ(Sorted(tray.tiles), Range(12));
    EXPECT_EQ(std::count(tray.hidden.begin(), tray.hidden.end(), true), 0);
    // A "tile " line stands for a tile on the board, so none may appear before the first drop.
    EXPECT_TRUE(run.Lines("tile ").empty());
    EXPECT_EQ(run.Lines("pref ").at(0), "pref current_category Local");
    // The preference holds the file name alone, although the script opened the photo by its full
    // path.
    EXPECT_EQ(run.Lines("pref ").at(1), "pref current_photo bokeh_lights.jpg");
    EXPECT_EQ(run.Lines("pref ").at(2), "pref current_diff 0");
    EXPECT_EQ(run.Lines("pref ").at(3), "pref rotation_enabled 0");
    EXPECT_EQ(run.Lines("zoom ").at(0), "zoom 1");
}

TEST(PuzzleScript, DroppingHomeAndNextToANeighbourJoinsAndSaves) {
    PuzzleSession s;
    // Tile 0 is the top-left cell (0, 2) of the 3 × 4 grid, tile 1 its right neighbour.
    ScriptRun run = s.Run(Open12 + "dump sounds\ndrop 0 0 2\ndump board\ndump sounds\ndrop 1 1 2\n" +
                          "dump pieces\ndump board\ndump sounds\ndump status\ndump progress\ndump tray\n");
    ASSERT_EQ(run.status, 0) << run.err;
    auto boardLines = run.Lines("tile ");
    // The first board dump prints one line and the second prints two, three in total. The check
    // also guards the begin() + 1 below.
    ASSERT_GE(boardLines.size(), 3u) << run.out;
    // A tile without a joined neighbour has piece -1, even when it lies in its home cell.
    EXPECT_EQ(boardLines[0], "tile 0 cell 0 2 home 0 2 turns 0 piece -1 fixed 0");
    EXPECT_EQ(run.Lines("piece "), std::vector<std::string>{"piece 0 fixed 0 tiles 0 1"});
    // Leaves out the line of the first dump, so the map shows only the board after the second
    // drop.
    auto board = ParseBoard({boardLines.begin() + 1, boardLines.end()});
    EXPECT_EQ(board.size(), 2u);
    EXPECT_EQ(board[1].cellX, 1);
    EXPECT_EQ(board[1].piece, 0);
    auto sounds = run.Lines("sound ");
    // The lift plays PieceOut quietly; the join plays a connect sound.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound piece_out 0.1"), sounds.end()) << run.out;
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](auto& l) {
        return l.rfind("sound piece_connect", 0) == 0;
    })) << run.out;
    EXPECT_EQ(run.Lines("status ").at(0), "status in.progress");
    // The 9 characters of "progress " are cut off, which leaves the JSON.
    auto progress = LevelData::FromJson(run.Lines("progress ").at(0).substr(9));
    ASSERT_TRUE(progress);
    ASSERT_EQ(progress->pieces.size(), 1u);
    EXPECT_EQ(progress->pieces[0].tiles.size(), 2u);
    // Joined tiles are saved within their piece and not again as loose tiles.
    EXPECT_TRUE(progress->tiles.empty());
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    // Two of the 12 tiles have left the tray.
    EXPECT_EQ(tray.tiles.size(), 10u);
    EXPECT_EQ(std::count(tray.tiles.begin(), tray.tiles.end(), 0), 0);
}

TEST(PuzzleScript, AVerticalTrayDragScrollsAndNeverLifts) {
    PuzzleSession s;
    // The puzzle is opened in a run of its own, because the tray can be looked up only once its
    // scene exists. The session keeps its engine between runs, so the second script goes on in the
    // same puzzle.
    ASSERT_EQ(s.Run(Open35 + "dump sounds\n").status, 0);
    ScrollRect* tray = MonoUtils::instance->scrollRect.Get();
    ASSERT_TRUE(tray);
    const float before = tray->content->AnchoredPosition().y;
    ScriptRun run = s.Run("dump tray\nscroll-tray 200\ndump tray\ndump board\ndump sounds\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Scrolling moves the content but must leave the order of the tiles as it was.
    EXPECT_EQ(run.Lines("tray").at(0), run.Lines("tray").at(1));
    EXPECT_TRUE(run.Lines("tile ").empty()) << run.out;
    EXPECT_TRUE(run.Lines("sound piece_out").empty()) << run.out;
    // The drag is given in screen pixels and the content moves in its own units, so the distance
    // is divided by the camera's scale: at a scale of 2, 200 pixels would move it by 100. The
    // tolerance of 2 leaves room for small differences.
    EXPECT_NEAR(tray->content->AnchoredPosition().y - before, 200 / s.engine.MainCamera().Scale(), 2.0f);
}

// Tile 5 is dropped at (2, 0), away from its home (1, 1), and then taken back to tray slot 2. The
// seed makes the deal the same on every run.
TEST(PuzzleScript, ATileDroppedOnTheTraySlidesToThePlaceholder) {
    PuzzleSession s;
    ScriptRun run = s.Run("seed 4\n" + Open12 + "drop 5 2 0\nto-tray 5 2\ndump tray\ndump board\n" +
                          "dump sounds\ndump progress\n");
    ASSERT_EQ(run.status, 0) << run.err;
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    // Checked before the index below is used; 12 means that the tile is back and none is lost or
    // doubled.
    ASSERT_EQ(tray.tiles.size(), 12u);
    EXPECT_EQ(tray.tiles[2], 5);
    EXPECT_TRUE(run.Lines("tile ").empty()) << run.out;
    // Lifting a board tile is silent; only the lift out of the tray and the slide back sound.
    EXPECT_EQ(run.Lines("sound "), (std::vector<std::string>{"sound piece_out 0.1", "sound piece_in 0.1"}))
        << run.out;
    // Back in the tray is a move too: the saved board no longer holds it.
    auto progress = LevelData::FromJson(run.Lines("progress ").at(0).substr(9));
    ASSERT_TRUE(progress) << run.out;
    EXPECT_TRUE(progress->tiles.empty());
}

// The parameter is the tray slot, counted from 0, at which the tile has to land.
class ToTraySlot : public ::testing::TestWithParam<int> {};

// Every slot the tray has, its two ends too, with the tray resting at its top.
TEST_P(ToTraySlot, LandsTheTileAtTheSlot) {
    const int slot = GetParam();
    PuzzleSession s;
    ScriptRun run =
        s.Run("seed 4\n" + Open12 + "drop 5 2 0\nto-tray 5 " + std::to_string(slot) + "\ndump tray\n");
    ASSERT_EQ(run.status, 0) << run.err;
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    ASSERT_EQ(tray.tiles.size(), 12u);
    EXPECT_EQ(tray.tiles[static_cast<std::size_t>(slot)], 5) << run.out;
}

// With tile 5 on the board the tray holds 11 tiles, so slot 0 is before the first and slot 11 is
// after the last. The values between cover the places next to the ends and the middle.
INSTANTIATE_TEST_SUITE_P(Slots, ToTraySlot, ::testing::Values(0, 1, 6, 10, 11));

// The pause dialog lives in the in-game menu: Continue goes back to the puzzle, Menu through the splash to
// Home.
TEST(PuzzleScript, ThePauseEntryOfTheMenuOpensThePauseDialog) {
    PuzzleSession s;
    // In this dialog "no" is Continue and "yes" is Menu. The wait gives the splash time to pass
    // before the scene is dumped.
    ScriptRun run = s.Run(Open12 +
                          "click menu\nclick pause\ndump dialogs\nclick no\ndump dialogs\ndump scene\n"
                          "click menu\nclick pause\nclick yes\nwait 1\ndump scene\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Two dumps give just one line, because the second one, after Continue, finds no dialog open.
    EXPECT_EQ(run.Lines("dialog"), (std::vector<std::string>{"dialog Pause"})) << run.out;
    EXPECT_EQ(run.Lines("scene"), (std::vector<std::string>{"scene Main", "scene Home"})) << run.out;
}

TEST(PuzzleScript, AReopenedPuzzleDealsExactlyTheRemainingTiles) {
    // Both sessions use this one store, which takes the place of the data directory between two
    // runs of the game.
    auto store = std::shared_ptr<PrefStore>(PrefStore::InMemory());
    {
        // The block ends the first session before the second is built, so what the second one sees
        // has to come from the store.
        PuzzleSession first(store);
        // Tiles 0 and 1 join at home and tile 11 lies loose at (0, 0), away from its home (3, 0),
        // so both a piece and a single tile have to be restored.
        ScriptRun run = first.Run(Open12 + "drop 0 0 2\ndrop 1 1 2\ndrop 11 0 0\nquit\n");
        ASSERT_EQ(run.status, 0) << run.err;
    }
    PuzzleSession second(store);
    ScriptRun run = second.Run(Open12 + "dump tray\ndump board\ndump pieces\n");
    ASSERT_EQ(run.status, 0) << run.err;
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    // The three tiles on the board must not be dealt again, which leaves 9 of the 12.
    EXPECT_EQ(Sorted(tray.tiles), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    auto board = ParseBoard(run.Lines("tile "));
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[11].cellX, 0);
    EXPECT_EQ(board[11].cellY, 0);
    EXPECT_EQ(board[0].piece, board[1].piece);
    // The equality above would also hold for two loose tiles, both with -1, so this check shows
    // that they are still joined.
    EXPECT_NE(board[0].piece, -1);
}

TEST(PuzzleScript, ASeedRepeatsTheTrayOrderAndNoSeedDoesNot) {
    // A new session for each call keeps the random state of one deal out of the next.
    auto tray = [](const std::string& seed) {
        PuzzleSession s;
        ScriptRun run = s.Run(seed + Open35 + "dump tray\n");
        // An ASSERT cannot be used here, because it returns without a value and the lambda has to
        // return a string.
        EXPECT_EQ(run.status, 0) << run.err;
        return run.Lines("tray").at(0);
    };
    EXPECT_EQ(tray("seed 11\n"), tray("seed 11\n"));
    // With 35 tiles there are about 10 to the power of 40 orders, so two different shuffles
    // practically never match by chance.
    EXPECT_NE(tray("seed 11\n"), tray("seed 12\n"));
    EXPECT_NE(tray(""), tray(""));
}

struct SolveCase {
    const char* name;
    // The words after the photo's path in open-image: the difficulty, and optionally "rotation".
    const char* open;
    const char* before;  // moves that leave the board in a mess first
};
class PuzzleSolve : public ::testing::TestWithParam<SolveCase> {};

// Whatever state the earlier moves leave, solve has to bring the 12 tiles to their home cells,
// upright, and empty the tray.
TEST_P(PuzzleSolve, EndsCompletedWithEveryTileAtHome) {
    PuzzleSession s;
    const SolveCase& c = GetParam();
    ScriptRun run = s.Run("seed 2\nopen-image " + DemoPhoto + " " + c.open + "\n" + Close + c.before +
                          "solve\ndump status\ndump board\ndump tray\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Lines("status ").at(0), "status completed");
    auto board = ParseBoard(run.Lines("tile "));
    EXPECT_EQ(board.size(), 12u);
    for (auto& [index, t] : board) {
        EXPECT_EQ(t.cellX, t.homeX) << index;
        EXPECT_EQ(t.cellY, t.homeY) << index;
        EXPECT_EQ(t.turns, 0) << index;
    }
    // An empty tray is printed as the bare word, so the prefix is given without a trailing space,
    // which would miss this line.
    EXPECT_EQ(run.Lines("tray").at(0), "tray");
}

// In the messy case tiles 5 and 6 land at (1, 0) and (2, 0) and join there, one row below their
// homes, so solve has to move a whole piece. The edge filter case starts with the inner tiles
// hidden in the tray.
INSTANTIATE_TEST_SUITE_P(
    Boards, PuzzleSolve,
    ::testing::Values(SolveCase{"fresh", "0", ""}, SolveCase{"rotation", "0 rotation", ""},
                      // A loose tile away from home and a two-tile piece in the wrong cells.
                      SolveCase{"messy", "0", "drop 3 0 0\ndrop 5 1 0\ndrop 6 2 0\n"},
                      SolveCase{"edge_filter_on", "0", "click edge\n"},
                      // Zoomed in to 2 with tiles in opposite corners and a drop while zoomed.
                      SolveCase{"zoomed_in", "0",
                                "drop 3 0 0\ndrop 11 3 2\nclick zoom\nclick zoom\ndrop 7 3 1\n"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PuzzleScript, APieceMovesByWholeCells) {
    PuzzleSession s;
    // Tiles 5 and 6 are neighbours in row 1; laid side by side in row 0 they still join.
    ScriptRun run = s.Run(Open12 + "drop 5 0 0\ndrop 6 1 0\ndrag 5 2 1\ndump board\n");
    ASSERT_EQ(run.status, 0) << run.err;
    auto board = ParseBoard(run.Lines("tile "));
    ASSERT_EQ(board.size(), 2u) << run.out;
    EXPECT_EQ(board[5].piece, board[6].piece);
    EXPECT_EQ(board[5].cellX, 2);
    EXPECT_EQ(board[5].cellY, 1);
    EXPECT_EQ(board[6].cellX, 3);
    EXPECT_EQ(board[6].cellY, 1);
}

TEST(PuzzleScript, ATapTurnsABoardTileInRotationMode) {
    PuzzleSession s;
    ScriptRun run = s.Run("open-image " + DemoPhoto + " 0 rotation\n" + Close +
                          "drop 4 3 0\ndump board\ntap 4\ndump board\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The space after the 4 keeps the prefix from matching longer indices. The two lines are the
    // board before and after the tap.
    auto lines = run.Lines("tile 4 ");
    ASSERT_EQ(lines.size(), 2u);
    const int before = ParseBoard({lines[0]})[4].turns, after = ParseBoard({lines[1]})[4].turns;
    // Turns are counted modulo 4, so a tile dealt with 3 goes to 0. The tile may start at any
    // turn, and so only the step is checked.
    EXPECT_EQ(after, (before + 1) % 4);
    // A tap turns the tile in place; its column must not change.
    EXPECT_EQ(ParseBoard({lines[1]})[4].cellX, 3);
}

struct LineError {
    const char* name;
    const char* script;  // after opening a 12-tile puzzle and closing the tutorial (lines 1, 2)
    // Counted from the first line of the whole script, so the first line of the case's own script
    // is 3.
    int line;
    const char* because;
};
class PuzzleErrors : public ::testing::TestWithParam<LineError> {};

TEST_P(PuzzleErrors, AreReportedWithTheirLine) {
    PuzzleSession s;
    const LineError& c = GetParam();
    ScriptRun run = s.Run(Open12 + c.script);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("error " + std::to_string(c.line) + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.because), std::string::npos) << run.err;
}

// Tile 5 is hidden by the edge filter because its home (1, 1) is the inner part of the 4 by 3
// grid. In slot_past_end one tile is on the board and 11 are in the tray, so slots 0 to 11 are
// allowed and 12 is the first one refused. The last case has two good lines before the bad one,
// which shows that the count goes on past commands that succeed.
INSTANTIATE_TEST_SUITE_P(
    Lines, PuzzleErrors,
    ::testing::Values(
        LineError{"no_such_tile", "drop 12 0 0\n", 3, "no tile 12"},
        LineError{"cell_outside", "drop 0 4 0\n", 3, "X: 4 is outside 0 to 3"},
        LineError{"piece_member", "drop 0 0 2\ndrop 1 1 2\ndrop 1 3 0\n", 5, "belongs to piece 0"},
        LineError{"drag_loose", "drop 0 0 2\ndrag 0 1 0\n", 4, "not part of a piece"},
        LineError{"hidden_by_filter", "click edge\ndrop 5 0 0\n", 4, "hidden by the edge filter"},
        LineError{"slot_past_end", "drop 0 0 2\nto-tray 0 12\n", 4, "past the end of the tray"},
        LineError{"unknown_button", "click fly\n", 3, "no button called 'fly'"},
        LineError{"theme_button_hidden", "click theme-1\n", 3, "not shown"},
        LineError{"unknown_after_ok", "click tutorial-close\nwait 0.2\nhop\n", 5, "unknown command 'hop'"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf::test
