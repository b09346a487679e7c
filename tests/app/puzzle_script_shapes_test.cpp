// The script driver plays in windows of every shape, the portrait strip tray included.
#include <gtest/gtest.h>

#include "puzzle_session.h"

namespace pf::test {
namespace {

// A window size in pixels; the name becomes part of the test's name.
struct Size {
    const char* name;
    int width, height;
};

class ScriptShapes : public ::testing::TestWithParam<Size> {};

// Two windows are taller than wide and two wider than tall.
INSTANTIATE_TEST_SUITE_P(Windows, ScriptShapes,
                         ::testing::Values(Size{"half_screen_portrait", 960, 1080},
                                           Size{"xga_4by3", 1024, 768}, Size{"ultrawide", 2560, 1080},
                                           Size{"phone_portrait", 720, 1280}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(ScriptShapes, DropsScrollsPutsBackAndSolves) {
    PuzzleSession s;
    // The size is set before the photo opens, so the puzzle is laid out for this window from the
    // start.
    s.engine.SetScreenSize(GetParam().width, GetParam().height);
    // The 1 asks for 35 tiles, of which tile 0 has its home at (0, 4). The tray is dumped after
    // the scroll and before solve empties it, so slot 2 shows that scrolling moved no tile.
    ScriptRun run = s.Run("seed 2\nopen-image " + DemoPhoto +
                          " 1\nclick tutorial-close\ndrop 0 0 4\nto-tray 0 2\nscroll-tray 120\n"
                          "dump tray\nsolve\ndump status\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Lines("status ").at(0), "status completed");
    TrayLine tray = ParseTray(run.Lines("tray").at(0));
    ASSERT_GT(tray.tiles.size(), 2u);
    EXPECT_EQ(tray.tiles[2], 0) << "put back at slot 2";
}

// A tray tile out of view goes to a slot at the tray's other end: the tray is scrolled to it,
// and a held tile cannot scroll the tray, so it is carried there in hops.
TEST_P(ScriptShapes, ATrayTileGoesToASlotAtTheTraysOtherEnd) {
    PuzzleSession s;
    s.engine.SetScreenSize(GetParam().width, GetParam().height);
    ScriptRun opened = s.Run("seed 1\nopen-image " + DemoPhoto + " 1\nclick tutorial-close\ndump tray\n");
    ASSERT_EQ(opened.status, 0) << opened.err;
    const std::vector<int> before = ParseTray(opened.Lines("tray").at(0)).tiles;
    ASSERT_EQ(before.size(), 35u);
    const std::string last = std::to_string(before.back()), first = std::to_string(before.front());
    ScriptRun run = s.Run("to-tray " + last + " 0\nto-tray " + first + " 34\ndump tray\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> expected(before.begin() + 1, before.end() - 1);
    expected.insert(expected.begin(), before.back());
    expected.push_back(before.front());
    EXPECT_EQ(ParseTray(run.Lines("tray").at(0)).tiles, expected);
}

}  // namespace
}  // namespace pf::test
