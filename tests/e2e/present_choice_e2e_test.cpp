// How frames reach a real window, chosen at start: a window drawn on the CPU must never load the
// GL driver, whose libraries (Mesa's rasteriser and LLVM) would stay resident for the whole run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_process.h"
#include "e2e/x_server.h"

namespace pf::e2e {
namespace {

const std::string Binary = std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful";

// A file that does not exist yet reads as an empty string, so the log can be polled before the
// game has created it.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// Whether any OpenGL library (glvnd's libGL*, a Mesa driver, LLVM) is mapped into the process.
bool GlMapped(pid_t pid) {
    // Once the process is gone this cannot be opened and the answer is false, so callers check
    // that it is still running first.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.rfind('/');
        // Anonymous memory and entries such as [heap] have no path.
        if (slash == std::string::npos) continue;
        const std::string file = line.substr(slash + 1);
        // rfind with position 0 tests for a prefix: libGLX.so.0 matches, while a libGL later in
        // the name does not.
        if (file.rfind("libGL", 0) == 0 || file.find("_dri.so") != std::string::npos ||
            file.rfind("libLLVM", 0) == 0)
            return true;
    }
    return false;
}

// The name becomes part of the test's name and of its directory, so it keeps to letters, digits
// and underscores. The logged text need only occur somewhere in the log.
struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* logged;
    bool glLoaded;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PresentChoice : public ::testing::TestWithParam<Case> {};

TEST_P(PresentChoice, LoadsTheGlDriverOnlyForTheGpuPath) {
    const Case& c = GetParam();
    auto server = XServer::Start(1280, 720);
    if (!server.ok()) GTEST_SKIP() << "skipped: no X server could be started (" << server.error() << ")";
    // Process id and case name keep runs side by side out of each other's directories.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pf_present_" + std::to_string(::getpid()) + "_" + c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::string> args{"--data-dir", (dir / "data").string(), "--frames", "600"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto game = GameProcess::Launch(Binary, args, server.value()->DisplayName(), (dir / "out.txt").string(),
                                    {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
    ASSERT_TRUE(game.ok()) << game.error();
    // The renderer is made once the window is; the log names it.
    const auto log = dir / "data" / "pieceful.log";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends on the log line, on the game's exit or after 60 s; the checks below tell these apart.
    while (ReadAll(log).find("Drawing with SDL's") == std::string::npos && game.value()->Running() &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The mappings can be read only while the process lives.
    ASSERT_TRUE(game.value()->Running()) << ReadAll(dir / "out.txt");
    EXPECT_EQ(GlMapped(game.value()->Pid()), c.glLoaded);
    EXPECT_NE(ReadAll(log).find(c.logged), std::string::npos) << ReadAll(log);
    // The process object goes first, since its output and data lie in the directory removed next.
    game.value().reset();
    std::filesystem::remove_all(dir);
}

// The first case passes no option and so tests the game's own choice under software GL. Its
// expected text stops at "draws with", leaving the rest of the line open.
INSTANTIATE_TEST_SUITE_P(
    Paths, PresentChoice,
    ::testing::Values(Case{"auto_on_software_gl",
                           {},
                           "Presenting in the window's surface, only what changed (OpenGL draws with",
                           false},
                      Case{"surface", {"--present", "surface"}, "Presenting in the window's surface", false},
                      Case{"gpu", {"--present", "gpu"}, "Presenting whole frames through opengl", true}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pf::e2e
