// The desktop's file chooser through real programs and a real session bus.
#include "platform/file_chooser.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pf {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// One URI and the paths it must give; an empty list means the URI is refused. The name becomes the
// end of the test's name, so it must be unique and hold just letters, digits and underscores.
struct UriCase {
    const char* name;
    const char* uri;
    Strings paths;
};

class ChooserUris : public ::testing::TestWithParam<UriCase> {};

TEST_P(ChooserUris, BecomeThisMachinesPaths) {
    EXPECT_EQ(FileChooser::PathsOfUris({GetParam().uri}), GetParam().paths);
}

// Escapes are decoded to bytes: %C3%A9 is the UTF-8 form of é and %23 is #. An empty host and
// localhost both mean this machine, while "server" names another one and gives nothing. In the
// expected string \xA9 ends before the t, which is no hex digit; a letter from a to f there would
// be read as part of the escape.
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
        // Keep must come before the setenv of the same name, or TearDown would put the test's
        // value back.
        Keep("PATH");
        Keep("DBUS_SESSION_BUS_ADDRESS");
        Keep("CHOOSER_ARGS");
        ::setenv("PATH", (dir / "bin").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
        ::setenv("CHOOSER_ARGS", (dir / "args").c_str(), 1);
    }
    void TearDown() override {
        // A variable that had no value is unset again rather than set to an empty string, which
        // getenv would report as present.
        for (const auto& [name, value] : kept)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        fs::remove_all(dir);
    }
    // Copies the value, as the pointer from getenv may not survive a later setenv.
    void Keep(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        kept.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    // A program that writes its arguments one a line into $CHOOSER_ARGS, prints out and exits
    // with status.
    void Fake(const std::string& name, const std::string& out, int status) {
        // out lands inside single quotes as the format of the shell's printf, so \n written there
        // becomes a line feed, and a quote or a percent sign in it would change the script. The
        // script names /bin/sh in full because PATH leads to the fake programs alone.
        const fs::path path = dir / "bin" / name;
        std::ofstream(path)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$CHOOSER_ARGS\"; done\n"
            << "printf '" << out << "'\nexit " << status << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    // Gives an empty list when no fake program has written the file, which is how a test sees that
    // none was started with arguments.
    Strings Args() const {
        Strings args;
        std::ifstream in(dir / "args");
        for (std::string line; std::getline(in, line);) args.push_back(line);
        return args;
    }
    // Polls up to 500 times, 10 ms apart, so a chooser that never answers fails the test after
    // about 5 s instead of hanging it. Poll hands an outcome over once, so it is returned at once
    // and not asked for again.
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
    // Empty output with status 1 is a cancel; the status 5 of the next test is a failure.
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
    // exec puts sleep in the shell's own process, so ending that process leaves no sleep behind.
    // The full path is needed because PATH has no sleep.
    std::ofstream(path) << "#!/bin/sh\nexec /bin/sleep 600\n";
    fs::permissions(path, fs::perms::owner_all);
    const auto started = std::chrono::steady_clock::now();
    {
        FileChooser chooser;
        ASSERT_TRUE(chooser.Open(FileChooser::Route::Zenity, "t"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(chooser.IsOpen());
    }
    // The program would run for 600 s, so less than 30 s shows that destroying the chooser does
    // not wait for it to finish by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// A session bus of the test's own (dbus-daemon --session) with the test's fake portal on it.
class ChooserPortal : public ChooserPrograms {
protected:
    void TearDown() override {
        // The started programs are ended and reaped before the base class removes the folder that
        // holds the bus socket and the portal's log.
        for (pid_t pid : children) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        ChooserPrograms::TearDown();
    }
    // Starts a program with its standard output on a pipe and returns the first line it prints.
    std::string Start(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) return "";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // argv points into the strings of args, which is a copy owned by this call and so outlives
        // the spawn. posix_spawn does not search PATH, so the first string must be a path to the
        // program.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            return "";
        }
        children.push_back(pid);
        // Reading up to the first line feed doubles as waiting until the program is ready. If it
        // ends without one, the read meets the end of the pipe, because the parent's write end is
        // closed, and what came so far is returned. Once the read end is closed too, a program
        // that prints more gets SIGPIPE.
        std::string line;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        return line;
    }
    bool StartBus() {
        // --nofork keeps the daemon in the process that was started, so the pid in children is the
        // one to end. --print-address=1 writes the address to standard output, where Start reads
        // it.
        const std::string address =
            Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                   "--address=unix:path=" + (dir / "bus").string(), "--print-address=1"});
        if (address.empty()) return false;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        return true;
    }
    bool StartPortal(std::vector<std::string> uris) {
        // SetUp does not keep this variable, so it is kept here, and it is set before Start so
        // that the portal inherits it.
        Keep("FAKE_PORTAL_LOG");
        ::setenv("FAKE_PORTAL_LOG", (dir / "portal.log").c_str(), 1);
        // The program's path goes in front as argv[0]; the URIs after it are what the portal
        // answers with.
        uris.insert(uris.begin(), std::string(PIECEFUL_TEST_BIN_DIR) + "/fake_portal");
        return Start(uris) == "ready";
    }
    std::string PortalLog() const {
        std::ifstream in(dir / "portal.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<pid_t> children;
};

TEST_F(ChooserPortal, APortalOnTheBusComesFirstAndItsFilesComeBackAsPaths) {
    if (!fs::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "no dbus-daemon (scripts/setup installs it)";
    ASSERT_TRUE(StartBus());
    Fake("zenity", "/from/zenity.jpg\\n", 0);
    EXPECT_EQ(FileChooser::Available(), FileChooser::Route::Zenity) << "a bus without a portal";
    ASSERT_TRUE(StartPortal({"file:///home/me/My%20Pictures/a.jpg", "file:///home/me/b.png"}));
    ASSERT_EQ(FileChooser::Available(), FileChooser::Route::Portal);
    FileChooser chooser;
    ASSERT_TRUE(chooser.Open(FileChooser::Route::Portal, "Add photos to Pieceful"));
    auto outcome = WaitFor(chooser);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->error, "");
    EXPECT_EQ(outcome->paths, (Strings{"/home/me/My Pictures/a.jpg", "/home/me/b.png"}));
    EXPECT_EQ(PortalLog(), "title Add photos to Pieceful\nmultiple 1\n");
    EXPECT_TRUE(Args().empty()) << "zenity was not started";
}

TEST_F(ChooserPortal, ACancelInThePortalIsNoChoiceAndNoError) {
    if (!fs::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "no dbus-daemon (scripts/setup installs it)";
    ASSERT_TRUE(StartBus());
    // Without URIs the portal has no file to hand back, which stands for the cancel.
    ASSERT_TRUE(StartPortal({}));
    FileChooser chooser;
    ASSERT_TRUE(chooser.Open(FileChooser::Route::Portal, "t"));
    auto outcome = WaitFor(chooser);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->paths.empty());
    EXPECT_EQ(outcome->error, "");
}

}  // namespace
}  // namespace pf
