#include "platform/log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pf {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _folder.Path();
        _path = (_dir / "pieceful.log").string();
    }

    test::TempFolder _folder{"pieceful_log"};
    fs::path _dir;
    std::string _path;
};

TEST_F(LogFile, RotatesPastItsSizeKeepingOneOlderFile) {
    {
        // 2000 entries of some 22 bytes make about 44 KB, over ten times the limit, so the file
        // rotates again and again and .1 is replaced each time.
        Log log;
        log.SetEchoToStderr(false);
        log.OpenFile(_path, 4096);
        // Two kinds taking turns: nothing to collapse.
        for (int i = 0; i < 2000; ++i) log.Line((i % 2 ? "odd entry " : "even entry ") + std::to_string(i));
    }
    EXPECT_LE(fs::file_size(_path), 4096u);
    EXPECT_LE(fs::file_size(_path + ".1"), 4096u);
    EXPECT_GT(fs::file_size(_path + ".1"), 3000u);
    EXPECT_FALSE(fs::exists(_path + ".2"));
    EXPECT_EQ(Lines(_path).back(), "[line] odd entry 1999");

    // A file already past the size at start-up is rotated before the first line.
    std::ofstream(_path, std::ios::app) << std::string(5000, 'x') << '\n';
    Log log;
    log.SetEchoToStderr(false);
    log.OpenFile(_path, 4096);
    log.Line("fresh");
    // Read while log is still open, so the line must have reached the file without waiting for the
    // destructor.
    EXPECT_EQ(Lines(_path), (std::vector<std::string>{"[line] fresh"}));
    EXPECT_GT(fs::file_size(_path + ".1"), 5000u);
}

// A progress document of duplicates used to write one warning per tile at every open.
TEST_F(LogFile, ARunOfOneKindIsWrittenAFewTimesThenAsACount) {
    std::uint64_t seen = 0;
    {
        Log log;
        log.SetEchoToStderr(false);
        log.OpenFile(_path);
        log.AddSink([&seen](LogLevel, std::string_view) { ++seen; });
        // The tile number runs from 0 to 34, so neighbouring texts differ in their digits and must
        // still count as one kind.
        for (int i = 0; i < 200000; ++i)
            log.Warning("Saved progress names tile " + std::to_string(i % 35) +
                        " twice; the later one is skipped");
        log.Line("Puzzle opened");
        log.Warning("Saved progress names tile 3 twice; the later one is skipped");
    }
    EXPECT_EQ(seen, 200002u);  // sinks see everything
    // Three warnings are written in full and the other 200000 - 3 = 199997 become one count,
    // placed before the entry that ends the run. After that entry the same kind is written in full
    // again.
    EXPECT_EQ(Lines(_path), (std::vector<std::string>{
                                "[warning] Saved progress names tile 0 twice; the later one is skipped",
                                "[warning] Saved progress names tile 1 twice; the later one is skipped",
                                "[warning] Saved progress names tile 2 twice; the later one is skipped",
                                "[warning] (the warning above came 199997 more times)",
                                "[line] Puzzle opened",
                                "[warning] Saved progress names tile 3 twice; the later one is skipped",
                            }));
}

TEST_F(LogFile, ALoggedTextIsOneLineAndGivesAwayNoSecretOfAnAddress) {
    std::vector<std::string> seen;
    {
        Log log;
        log.SetEchoToStderr(false);
        log.OpenFile(_path);
        log.AddSink([&](LogLevel, std::string_view text) { seen.emplace_back(text); });
        log.Warning("Remote configuration: \"x\" is \"1\n[error] forged\r\x1b[2J\"");
        log.Line("Catalogue from https://me:hunter2@pictures.example.org/v4?key=abc&day=3");
    }
    const std::vector<std::string> expected{
        "[warning] Remote configuration: \"x\" is \"1\\n[error] forged\\r\\x1b[2J\"",
        "[line] Catalogue from https://***@pictures.example.org/v4?key=***&day=***"};
    EXPECT_EQ(Lines(_path), expected);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ("[line] " + seen[1], expected[1]) << "the sinks see the same text";
}

TEST(Log, StandardErrorGetsTheCleanedTextToo) {
    Log log;
    testing::internal::CaptureStderr();
    log.Error("GET http://u:p@h/x failed\nforged");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "[error] GET http://***@h/x failed\\nforged\n");
}

}  // namespace
}  // namespace pf
