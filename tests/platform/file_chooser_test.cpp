// The desktop's file chooser through real programs and a real session bus.
#include "platform/file_chooser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pf {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

struct UriCase {
    const char* name;
    const char* uri;
    Strings paths;
};

class ChooserUris : public ::testing::TestWithParam<UriCase> {};

TEST_P(ChooserUris, BecomeThisMachinesPaths) {
    EXPECT_EQ(FileChooser::PathsOfUris({GetParam().uri}), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Portal, ChooserUris,
                         ::testing::Values(UriCase{"plain", "file:///home/me/cat.jpg", {"/home/me/cat.jpg"}},
                                           UriCase{"encoded",
                                                   "file:///home/me/My%20Pictures/%C3%A9t%C3%A9%231.jpg",
                                                   {"/home/me/My Pictures/\xC3\xA9t\xC3\xA9#1.jpg"}},
                                           UriCase{"localhost", "file://localhost/tmp/a.png", {"/tmp/a.png"}},
                                           UriCase{"another_host", "file://server/tmp/a.png", {}},
                                           UriCase{"not_a_file", "https://example.org/a.jpg", {}},
                                           UriCase{"a_nul", "file:///tmp/a%00.jpg", {}},
                                           UriCase{"cut_escape", "file:///tmp/a%2", {}},
                                           UriCase{"bad_escape", "file:///tmp/a%zz.jpg", {}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(ChooserLines, OnePathALineBlankLinesAndCarriageReturnsAside) {
    EXPECT_EQ(FileChooser::PathsOfLines("/a b.jpg\n\n/c.png\r\n/d.jpg"),
              (Strings{"/a b.jpg", "/c.png", "/d.jpg"}));
    EXPECT_TRUE(FileChooser::PathsOfLines("").empty());
}

// An environment of the test's own: PATH holds only its fake programs, the session bus is
// wherever the test says; both come back afterwards.
class ChooserPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pieceful_chooser_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        Keep("PATH");
        Keep("DBUS_SESSION_BUS_ADDRESS");
        Keep("CHOOSER_ARGS");
        ::setenv("PATH", (dir / "bin").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
        ::setenv("CHOOSER_ARGS", (dir / "args").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : kept)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        fs::remove_all(dir);
    }
    void Keep(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        kept.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    // A program that writes its arguments one a line into $CHOOSER_ARGS, prints out and exits
    // with status.
    void Fake(const std::string& name, const std::string& out, int status) {
        const fs::path path = dir / "bin" / name;
        std::ofstream(path)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$CHOOSER_ARGS\"; done\n"
            << "printf '" << out << "'\nexit " << status << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    Strings Args() const {
        Strings args;
        std::ifstream in(dir / "args");
        for (std::string line; std::getline(in, line);) args.push_back(line);
        return args;
    }
    static std::optional<FileChooser::Outcome> WaitFor(FileChooser& chooser) {
        for (int i = 0; i < 500; ++i) {
            if (auto outcome = chooser.Poll()) return outcome;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    fs::path dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> kept;
};

TEST_F(ChooserPrograms, WithoutAPortalOrAProgramThereIsNoRoute) {
    EXPECT_EQ(FileChooser::Available(), FileChooser::Route::None);
    FileChooser chooser;
    EXPECT_FALSE(chooser.Open(FileChooser::Route::None, "t"));
    EXPECT_FALSE(chooser.IsOpen());
}

TEST_F(ChooserPrograms, ZenityIsPreferredToKdialogAndItsChoiceComesBackWithTheTitleAsOneArgument) {
    Fake("kdialog", "/nope.jpg\\n", 0);
    Fake("zenity", "/home/me/a b.jpg\\n/home/me/c.png\\n", 0);
    ASSERT_EQ(FileChooser::Available(), FileChooser::Route::Zenity);
    FileChooser chooser;
    // A title no shell ever sees: it would make a file if one did.
    const std::string title = "Add $(touch " + (dir / "made").string() + "); `id`";
    ASSERT_TRUE(chooser.Open(FileChooser::Route::Zenity, title));
    EXPECT_FALSE(chooser.Open(FileChooser::Route::Zenity, title)) << "one chooser at a time";
    auto outcome = WaitFor(chooser);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->route, FileChooser::Route::Zenity);
    EXPECT_EQ(outcome->paths, (Strings{"/home/me/a b.jpg", "/home/me/c.png"}));
    EXPECT_EQ(outcome->error, "");
    const Strings args = Args();
    EXPECT_NE(std::find(args.begin(), args.end(), "--title=" + title), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "--multiple"), args.end());
    EXPECT_FALSE(fs::exists(dir / "made"));
    EXPECT_FALSE(chooser.IsOpen());
    EXPECT_FALSE(chooser.Poll()) << "told once";
}

TEST_F(ChooserPrograms, KdialogServesWhereZenityIsMissingAndACancelIsNoError) {
    Fake("kdialog", "", 1);
    ASSERT_EQ(FileChooser::Available(), FileChooser::Route::Kdialog);
    FileChooser chooser;
    ASSERT_TRUE(chooser.Open(FileChooser::Route::Kdialog, "Add photos"));
    auto outcome = WaitFor(chooser);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->paths.empty());
    EXPECT_EQ(outcome->error, "");
    const Strings args = Args();
    EXPECT_NE(std::find(args.begin(), args.end(), "--getopenfilename"), args.end());
    EXPECT_NE(std::find(args.begin(), args.end(), "Add photos"), args.end());
}

TEST_F(ChooserPrograms, AProgramThatFailsSaysSo) {
    Fake("zenity", "", 5);
    FileChooser chooser;
    ASSERT_TRUE(chooser.Open(FileChooser::Route::Zenity, "t"));
    auto outcome = WaitFor(chooser);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->paths.empty());
    EXPECT_EQ(outcome->error, "zenity failed");
}

TEST_F(ChooserPrograms, AChooserStillOpenIsClosedWithTheGame) {
    // A program that waits for the player for ever.
    const fs::path path = dir / "bin" / "zenity";
    std::ofstream(path) << "#!/bin/sh\nexec /bin/sleep 600\n";
    fs::permissions(path, fs::perms::owner_all);
    const auto started = std::chrono::steady_clock::now();
    {
        FileChooser chooser;
        ASSERT_TRUE(chooser.Open(FileChooser::Route::Zenity, "t"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(chooser.IsOpen());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

}  // namespace
}  // namespace pf
