// A scripted play in a real window whose frames are drawn only where they changed: every such
// frame is also drawn whole by the game (--check-damage) and the two compared pixel for pixel.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/x_server.h"

namespace pf::e2e {
namespace {

const std::string Binary = std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful";
const std::string Photos = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Nature_50/";

// The gallery scrolled, a puzzle opened from it, tiles dropped and dragged, the tray scrolled,
// zoom, preview and edge filter on and off, the puzzle solved to its end card; then a puzzle in
// rotation mode with turns, and a new colour theme.
std::string Play() {
    return "seed 3\n"
           "start\n"
           "click consent-accept\n"
           "scroll-gallery 150\n"
           "scroll-gallery -150\n"
           "open Nature aqua_s.jpg 0\n"
           "click tutorial-close\n"
           "drop 0 0 2\n"
           "drop 1 1 2\n"
           "drag 0 1 -1\n"
           "scroll-tray 60\n"
           "click zoom\n"
           "click zoom\n"
           "click preview\n"
           "click preview\n"
           "click edge\n"
           "click edge\n"
           "solve\n"
           "wait 2\n"
           "open-image " +
           Photos +
           "ladybird.jpg 0 rotation\n"
           "tap 3\n"
           "drop 3 1 1\n"
           "tap 3\n"
           "click menu\n"
           "click theme\n"
           "click theme-2\n"
           "wait 1\n"
           "dump damage\n"
           "quit\n";
}

TEST(DamagePath, FramesDrawnInPartEqualWholeRedrawsThroughAScriptedPlay) {
    auto server = XServer::Start(1920, 1080);
    if (!server.ok()) GTEST_SKIP() << "skipped: no X server could be started (" << server.error() << ")";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pf_damage_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "play.txt").string();
    std::ofstream(script) << Play();
    // The window surface whatever the machine's OpenGL: that is the path that draws in part.
    const std::string command = "DISPLAY=" + server.value()->DisplayName() +
                                " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy '" + Binary +
                                "' --data-dir '" + (dir / "data").string() +
                                "' --present surface --check-damage --script '" + script + "' 2>&1";
    FILE* game = ::popen(command.c_str(), "r");
    ASSERT_NE(game, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, game)) output += buffer;
    const int status = ::pclose(game);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    const auto at = output.find("damage checked ");
    ASSERT_NE(at, std::string::npos) << output;
    long long checked = -1, differ = -1;
    ASSERT_EQ(std::sscanf(output.c_str() + at, "damage checked %lld differ %lld", &checked, &differ), 2)
        << output;
    EXPECT_GT(checked, 200) << "frames drawn in part and checked";
    EXPECT_EQ(differ, 0) << "frames that differ from their whole redraw\n" << output;
    std::ifstream log(dir / "data" / "pieceful.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("Presenting in the window's surface"), std::string::npos) << logged;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf::e2e
