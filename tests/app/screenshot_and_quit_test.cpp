/*
 * Measures how long the screenshot component waits: a headless engine is stepped by hand and the
 * frames are counted until a quit is requested. Each case keeps the engine busy with a tween, with
 * the static moving flag of tiles, or not at all, and gives the window of frames in which the quit
 * must come.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "board/board.h"
#include "board/tile.h"
#include "driver/screenshot_and_quit.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace pf {
namespace {

std::filesystem::path ShotPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("pieceful_shot_" + std::to_string(::getpid()) + "_" + name + ".png");
}

struct Busy {
    const char* name;
    float tweenSeconds;  // a tween running from the start; 0 for none
    int movingFrames;    // frames a tile move lasts from the start; 0 for none
    int atLeast;         // the screenshot comes no earlier than this frame
    int atMost;
};

class ScreenshotTiming : public ::testing::TestWithParam<Busy> {};

// At 60 frames a second the 30-second tween would need 1800 frames, yet its window is 600 to 610:
// a wait that lasts too long ends with the picture being taken anyway.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenshotTiming,
                         ::testing::Values(Busy{"quiet", 0, 0, 1, 8},
                                           Busy{"tween_of_one_second", 1, 0, 60, 70},
                                           Busy{"tile_moving_for_50_frames", 0, 50, 50, 58},
                                           Busy{"tween_that_outlasts_the_limit", 30, 0, 600, 610}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(ScreenshotTiming, IsTakenOnTheFirstFrameWhereNothingMoves) {
    const Busy& c = GetParam();
    Engine engine(EngineOptions::HeadlessFixedStep(true));
    // The moving flag belongs to the running puzzle's board.
    engine.Tree().CreateObject("Board")->AddComponent<Board>();
    Tile::SetMoving(c.movingFrames > 0);
    GameObject* host = engine.Tree().CreateObject("Busy");
    if (c.tweenSeconds > 0) engine.GetTweens().Value(host, 0, 1, c.tweenSeconds, [](float) {});
    // Starts at a value other than 0, so the check below passes only if the component wrote its
    // result.
    int status = -1;
    const auto path = ShotPath(c.name);
    std::filesystem::remove(path);
    engine.Tree().CreateObject("RunControl")->AddComponent<ScreenshotAndQuit>(path.string(), &status);

    int frames = 0;
    // The bound of 2000 ends the loop even when no quit comes, and the atMost check then fails.
    while (!engine.QuitRequested() && frames < 2000) {
        engine.Step();
        ++frames;
        if (frames == c.movingFrames) Tile::SetMoving(false);
    }
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GE(frames, c.atLeast);
    EXPECT_LE(frames, c.atMost);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace pf
