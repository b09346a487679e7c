// The game binary given what a careless or hostile caller gives it: wrong data directories,
// folders and devices as pictures, a second instance on a directory in use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the game
// inherits the test's environment.
extern char** environ;

namespace pf::test {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the process could not be started or waited for, which no real exit
// status can equal.
struct Exit {
    int status = -1;  // the exit status, or 128 + signal
    std::string err;
};

class GameGuard : public ::testing::Test {
protected:
    // The data folder is made in advance, so tests that name it start from an existing, empty one.
    GameGuard() {
        dir = _folder.Path();
        fs::create_directories(dir / "data");
    }

    static std::string Bin() { return std::string(PIECEFUL_TEST_BIN_DIR) + "/pieceful"; }

    // Each process writes its standard error to a file of its own, named by its pid.
    pid_t Spawn(std::vector<std::string> args) {
        // The program name goes in before any pointer is taken: argv points into these strings,
        // and a later insertion would move them.
        args.insert(args.begin(), Bin());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Named by a counter, because the pid is known only once the process has started.
        // _errFiles then links the pid to its file.
        const std::string errFile = (dir / ("err" + std::to_string(++_spawned))).string();
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        // Returns an error number rather than setting errno, and takes the path as given without
        // searching PATH.
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        _errFiles[pid] = errFile;
        return pid;
    }

    // Blocks until the process ends and only then reads its error file, so the text is complete. A
    // process ended by SIGTERM (15) gives 143. For a failed spawn (-1) nothing is waited for, and
    // the result is status -1 with an empty text.
    Exit Wait(pid_t pid) {
        Exit e;
        int raw = 0;
        if (pid > 0 && ::waitpid(pid, &raw, 0) == pid)
            e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        std::ifstream in(_errFiles[pid]);
        e.err.assign(std::istreambuf_iterator<char>(in), {});
        return e;
    }

    Exit Run(std::vector<std::string> args) { return Wait(Spawn(std::move(args))); }

    test::TempFolder _folder{"pieceful_guard"};
    fs::path dir;

private:
    int _spawned = 0;
    std::map<pid_t, std::string> _errFiles;
};

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test folder
    int status;
    const char* message;
};

// GameGuard is already a Test, so the parameter comes from WithParamInterface. Deriving from
// TestWithParam would bring in a second Test base.
class GameGuardArgs : public GameGuard, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(GameGuardArgs, RefusesWithAMessageAndAStatus) {
    const ArgsCase& c = GetParam();
    std::ofstream(dir / "a-file") << "not a folder";
    // One frame bounds the run: if the game accepted the bad argument, it would end by itself and
    // fail the status check instead of hanging the test.
    std::vector<std::string> args{"--headless", "--frames", "1"};
    for (std::string a : c.args) {
        // "@a-file" becomes the path of a-file in the test folder, and "@" alone the folder
        // itself. The empty argument is passed on as it is, since an empty data directory is one
        // of the cases.
        if (!a.empty() && a[0] == '@') a = (dir / a.substr(1)).string();
        args.push_back(a);
    }
    Exit e = Run(args);
    EXPECT_EQ(e.status, c.status) << e.err;
    EXPECT_NE(e.err.find(c.message), std::string::npos) << e.err;
}

// A bad data directory ends with status 2, and a picture that cannot be used with status 1.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GameGuardArgs,
    ::testing::Values(
        ArgsCase{"data_dir_a_regular_file", {"--data-dir", "@a-file"}, 2, "a-file is not a folder"},
        ArgsCase{"data_dir_under_a_regular_file", {"--data-dir", "@a-file/inner"}, 2, "a-file/inner"},
        ArgsCase{"data_dir_empty", {"--data-dir", ""}, 2, "the data directory is an empty name"},
        ArgsCase{"image_a_folder", {"--data-dir", "@data", "--image", "@"}, 1, "it is a folder"},
        ArgsCase{"image_an_endless_device",
                 {"--data-dir", "@data", "--image", "/dev/zero"},
                 1,
                 "not a regular file"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(GameGuard, ASecondInstanceOnADirectoryInUseExitsOne) {
    const std::string data = (dir / "data").string();
    // Without --frames this instance keeps running until it gets the SIGTERM below.
    pid_t first = Spawn({"--headless", "--data-dir", data});
    ASSERT_GT(first, 0);
    // Wait until the first holds its lock (it takes it before anything else).
    bool held = false;
    // At most 200 tries 25 ms apart, about five seconds.
    for (int i = 0; i < 200 && !held; ++i) {
        // Opened without O_CREAT, so this fails until the game itself has made the lock file.
        int fd = ::open((dir / "data" / "pieceful.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // A refused lock means the game holds it. If the lock is granted, closing the
            // descriptor gives it back before the next try.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(held) << "the first instance never locked " << data;

    Exit second = Wait(Spawn({"--headless", "--data-dir", data, "--frames", "1"}));
    ::kill(first, SIGTERM);
    // The first instance must have ended before the third starts, since its lock goes only with
    // the process.
    Wait(first);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("already running with " + data), std::string::npos) << second.err;

    // Once the first is gone, the directory is free again.
    Exit third = Run({"--headless", "--data-dir", data, "--frames", "1"});
    EXPECT_EQ(third.status, 0) << third.err;
}

// Whatever the umask lets through, the data folder the game makes and every file it writes there
// are the player's own.
TEST_F(GameGuard, TheDataFolderAndItsFilesAreThePlayersOnly) {
    // Neither this folder nor the one inside it exists yet, so the game has to create both and
    // choose their permissions.
    const fs::path fresh = dir / "fresh";
    // The child inherits the umask. With 0 nothing is masked out, so the modes found are those the
    // game asked for. The old value is restored before any assertion can return.
    const mode_t before = ::umask(0);
    Exit e = Run({"--headless", "--data-dir", (fresh / "pieceful").string(), "--frames", "30"});
    ::umask(before);
    ASSERT_EQ(e.status, 0) << e.err;
    std::vector<std::string> files;
    // Folders must be exactly 0700 and files 0600. symlink_status looks at an entry itself rather
    // than at what a link points to.
    auto check = [&](const fs::directory_entry& entry) {
        const fs::perms mode = entry.symlink_status().permissions() & fs::perms::mask;
        if (entry.is_directory()) {
            EXPECT_EQ(mode, fs::perms::owner_all) << entry.path();
        } else {
            EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write) << entry.path();
            files.push_back(entry.path().filename().string());
        }
    };
    // The recursive iterator yields only what lies inside, so the top folder is checked
    // separately.
    check(fs::directory_entry(fresh));
    for (const auto& entry : fs::recursive_directory_iterator(fresh)) check(entry);
    for (const char* made : {"pieceful.lock", "pieceful.log", "prefs.db", "analytics.db"})
        EXPECT_NE(std::find(files.begin(), files.end(), made), files.end()) << made;
}

// A store that cannot be opened (here a folder in its place) is not set aside, and the player
// hears of it.
TEST_F(GameGuard, AStoreThatCannotBeWrittenIsKeptAndReported) {
    // The inner folder shows afterwards that the one standing in for the store was neither emptied
    // nor replaced.
    fs::create_directories(dir / "data" / "prefs.db" / "kept");
    const auto script = dir / "script.txt";
    std::ofstream(script) << "wait 0.5\nquit\n";
    Exit e = Run({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string()});
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_NE(e.err.find("pieceful: Progress can't be saved: the data folder cannot be written"),
              std::string::npos)
        << e.err;
    EXPECT_TRUE(fs::is_directory(dir / "data" / "prefs.db" / "kept"));
    // A store set aside would show up as a name containing ".corrupt-".
    for (auto& entry : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

TEST_F(GameGuard, AScriptOpensAQuotedPathWithSpacesAndRefusesANul) {
    fs::create_directories(dir / "my shots");
    fs::copy_file(std::string(PIECEFUL_RESOURCE_DIR) + "/catalogue/Patterns_20/bokeh_lights.jpg",
                  dir / "my shots" / "a b.jpg");
    const std::string data = (dir / "data").string();
    const auto script = dir / "script.txt";
    // Both the folder and the file name hold a space, so without the quotes the path would split
    // into several words.
    std::ofstream(script) << "open-image \"" << (dir / "my shots" / "a b.jpg").string()
                          << "\" 0\ndump status\n";
    Exit opened = Run({"--headless", "--data-dir", data, "--script", script.string()});
    EXPECT_EQ(opened.status, 0) << opened.err;

    // The NUL is streamed as a single character, because inside the string literal it would end
    // the text there. It sits on the second line, after a valid first one.
    std::ofstream(script, std::ios::trunc) << "wait 0.1\ndump pref status_a" << '\0' << "b\nwait 0.1\n";
    Exit refused = Run({"--headless", "--data-dir", data, "--script", script.string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("error 2: the line holds the control character 0x00"), std::string::npos)
        << refused.err;
}

}  // namespace
}  // namespace pf::test
