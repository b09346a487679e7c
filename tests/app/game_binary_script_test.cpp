// The game binary run as other programs run it: `pieceful --headless --data-dir DIR --script FILE`.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace pf::test {
namespace {

// Describes how one run ended. status is -1 unless the process exited by itself; exit codes run
// from 0 to 255, so the two can't be confused.
struct Process {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test has a temporary folder of its own for the game's data, the script and both outputs.
// The data folder stays between calls of Run within a test, so a second run finds what the first
// one saved.
class GameBinary : public ::testing::Test {
protected:
    GameBinary() {
        dir = _folder.Path();
        std::filesystem::create_directories(dir / "data");
    }

    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // With FILE "-" the script goes in on standard input.
    Process Run(const std::string& script, bool viaStdin = false, const std::string& options = "") {
        const auto file = dir / "script.txt";
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the shell starts the game.
        std::ofstream(file) << script;
        const std::string bin = std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful";
        // Single quotes keep paths with spaces in one piece. options is pasted in as it stands, so
        // a caller quotes the paths inside it. The > redirections empty both output files, so a
        // second run never shows the first one's text.
        std::string command = "'" + bin + "' --headless --data-dir '" + (dir / "data").string() + "' " +
                              options + " --script " +
                              (viaStdin ? "- < '" + file.string() + "'" : "'" + file.string() + "'") +
                              " > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
        Process p;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code itself, so the code has to be
        // unpacked before a test can compare it with 0 or 2.
        p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        p.out = Slurp(dir / "out");
        p.err = Slurp(dir / "err");
        return p;
    }

    test::TempFolder _folder{"pieceful_bin"};
    std::filesystem::path dir;
};

TEST_F(GameBinary, AnUnknownCommandExitsTwoAfterTheLinesBefore) {
    Process p = Run("dump pref never_set\n# a comment\nbounce 3\ndump pref never_set\n");
    EXPECT_EQ(p.status, 2) << p.err;
    EXPECT_EQ(p.out, "pref never_set (missing)\n");
    EXPECT_NE(p.err.find("error 3: unknown command 'bounce'"), std::string::npos) << p.err;
}

TEST_F(GameBinary, AFrameLogIsWrittenUnderAScriptToo) {
    const auto log = dir / "frames.log";
    Process p = Run("wait 0.5\nquit\n", false, "--frame-log '" + log.string() + "'");
    ASSERT_EQ(p.status, 0) << p.err;
    std::ifstream in(log);
    int lines = 0;
    // Starts below zero so that a log whose first frame is number 0 still passes the check for
    // rising numbers.
    long long last = -1;
    for (std::string line; std::getline(in, line); ++lines) {
        long long frame = -1;
        double ms = -1;
        int drawn = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lld %lf %d", &frame, &ms, &drawn), 3) << line;
        EXPECT_GT(frame, last) << line;
        EXPECT_GE(ms, 0) << line;
        last = frame;
    }
    // Half a second at 60 frames a second makes 30 lines; frames logged outside the wait may add
    // more.
    EXPECT_GE(lines, 30) << "one line per frame of the half second";
}

TEST_F(GameBinary, ReadsTheScriptFromStandardInput) {
    Process p = Run("wait 0.1\ndump pref never_set\nquit\n", true);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, "pref never_set (missing)\n");
}

TEST_F(GameBinary, ASeededRunShufflesTheTrayTheSameWayEveryTime) {
    // Fresh data each run; the catalogue's download starts beside the puzzle and must not take
    // from the seeded stream at a moment that depends on its thread.
    const std::string photo = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Nature_50/ladybird.jpg";
    std::string first;
    for (int run = 0; run < 4; ++run) {
        // Progress saved by the run before would bring back its tray, and the comparison would
        // then prove nothing about the seed.
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        Process p = Run("seed 7\nopen-image " + photo + " 1\ndump tray\nquit\n");
        ASSERT_EQ(p.status, 0) << p.err;
        ASSERT_EQ(p.out.rfind("tray ", 0), 0u) << p.out;
        if (run == 0)
            first = p.out;
        else
            EXPECT_EQ(p.out, first) << "run " << run;
    }
}

TEST_F(GameBinary, AQuitPuzzleReopensFromTheDataDirectory) {
    const std::string photo = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Patterns_20/bokeh_lights.jpg";
    // On this 4 × 3 board tile 0 goes to its home cell, while tile 7, at home in (3, 1), is left
    // in the wrong cell (1, 1). Both kinds of placement must come back.
    Process first = Run("open-image " + photo + " 0\nclick tutorial-close\ndrop 0 0 2\ndrop 7 1 1\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    Process second = Run("open-image " + photo + " 0\ndump status\ndump board\ndump tray\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("status in.progress\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("tile 0 cell 0 2 home 0 2"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("tile 7 cell 1 1 home 3 1"), std::string::npos) << second.out;
    const auto trayAt = second.out.find("tray ");
    ASSERT_NE(trayAt, std::string::npos) << second.out;
    // The added space lets the last number be found between two spaces like the others, and keeps
    // " 0 " from matching inside 10. With 12 tiles less the 2 placed, "tray" and ten numbers are
    // followed by 11 spaces.
    const std::string tray = second.out.substr(trayAt, second.out.find('\n', trayAt) - trayAt) + " ";
    EXPECT_EQ(tray.find(" 0 "), std::string::npos) << tray;
    EXPECT_EQ(tray.find(" 7 "), std::string::npos) << tray;
    EXPECT_EQ(std::count(tray.begin(), tray.end(), ' '), 11) << tray;  // "tray" and ten tiles
}

}  // namespace
}  // namespace pf::test
