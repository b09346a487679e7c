// The frame report read from the files a real headless run of the game left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pf::test {
namespace {

// A file that cannot be opened gives an empty string, so the text checks on it fail instead of
// throwing.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The arguments reach the shell as they are, so callers quote their own paths. Standard output and
// errors go into the same file, which is overwritten by each run.
int RunGame(const std::string& arguments, const std::filesystem::path& out) {
    const std::string bin = std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful";
    const std::string command = "'" + bin + "' " + arguments + " > '" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(FrameReportBinary, PrintsThePercentilesOfTheFramesARunKept) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("pieceful_frames_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Every run shares this data directory; that is how the report finds the frames of the runs
    // before it.
    const std::string data = "--data-dir '" + (dir / "data").string() + "'";

    // Asked before any game has run: having nothing to report is a message, not a failure.
    ASSERT_EQ(RunGame(data + " --frame-report", dir / "empty.txt"), 0);
    EXPECT_NE(Slurp(dir / "empty.txt").find("no frame times kept"), std::string::npos)
        << Slurp(dir / "empty.txt");

    const std::string photo = std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Patterns_20/bokeh_lights.jpg";
    // Two runs, hence "2 of 2 files" below. That count also shows that the earlier --frame-report
    // call left no frame file of its own.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunGame("--headless " + data + " --frames 90 --image '" + photo + "'", dir / "run.txt"), 0)
            << Slurp(dir / "run.txt");
    ASSERT_EQ(RunGame(data + " --frame-report", dir / "report.txt"), 0);
    const std::string report = Slurp(dir / "report.txt");
    EXPECT_NE(report.find("frame report: 2 of 2 files"), std::string::npos) << report;
    // Headless runs step 1/60 s a frame; --image opens the puzzle screen.
    EXPECT_NE(report.find("scene Main frames "), std::string::npos) << report;
    // 1000 / 60 is 16.67 ms, printed as 16.7. All frames last equally long, so every percentile
    // equals the maximum.
    EXPECT_NE(report.find("p50 16.7 ms p90 16.7 ms p99 16.7 ms max 16.7 ms"), std::string::npos) << report;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf::test
