/*
 * Checks DataDir in two layers. Parameterised tables feed strings to the static functions
 * DefaultRoot and ResolveInside, and a fixture then runs reads, writes and folder creation against
 * a real root inside a temporary folder. The disk tests place witness files beside the root or
 * list the tree afterwards, so a stray or overwritten file fails a test just as a wrong return
 * value does.
 */
#include "platform/data_dir.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace pf {
namespace {

namespace fs = std::filesystem;

// The name becomes the suffix of the test's name, so it must be unique and hold only letters,
// digits and underscores. Both xdg and home may be null, which keeps an absent value apart from an
// empty one.
struct RootCase {
    const char* name;
    const char* explicitDir;
    const char* xdg;
    const char* home;
    const char* expected;  // null: an error
};

class DataDirRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(DataDirRoot, FollowsTheBaseDirectoryRules) {
    const RootCase& c = GetParam();
    auto root = DataDir::DefaultRoot(c.explicitDir, c.xdg, c.home);
    if (!c.expected) {
        EXPECT_FALSE(root.ok());
        return;
    }
    ASSERT_TRUE(root.ok()) << root.error();
    EXPECT_EQ(root.value(), fs::path(c.expected));
}

// The rows fix the precedence: an explicit folder is taken as it stands, then an absolute xdg gets
// /pieceful appended, then home gets /.local/share/pieceful. An empty or relative xdg falls
// through to home, while a relative home leaves nothing to fall back on and is an error.
INSTANTIATE_TEST_SUITE_P(
    Environment, DataDirRoot,
    ::testing::Values(RootCase{"xdg", "", "/x/data", "/home/p", "/x/data/pieceful"},
                      RootCase{"home_when_no_xdg", "", nullptr, "/home/p", "/home/p/.local/share/pieceful"},
                      RootCase{"empty_xdg_ignored", "", "", "/home/p", "/home/p/.local/share/pieceful"},
                      RootCase{"relative_xdg_ignored", "", "data", "/home/p",
                               "/home/p/.local/share/pieceful"},
                      RootCase{"explicit_wins", "/tmp/explicit", "/x/data", "/home/p", "/tmp/explicit"},
                      RootCase{"nothing_usable", "", nullptr, nullptr, nullptr},
                      RootCase{"relative_home", "", nullptr, "home", nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

// The inputs are std::string rather than const char* so that a row can carry a NUL character
// inside a name.
struct NameCase {
    const char* name;
    std::string folder;
    std::string file;
    const char* joined;  // null: refused
};

class DataDirNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DataDirNames, JoinsOnlyPlainNames) {
    const NameCase& c = GetParam();
    auto joined = DataDir::ResolveInside(c.folder, c.file);
    if (!c.joined) {
        // The streamed value() is evaluated only when the expectation fails, that is, when a
        // joined path really exists.
        EXPECT_FALSE(joined.ok()) << "accepted " << joined.value();
        EXPECT_FALSE(joined.error().empty());
        return;
    }
    ASSERT_TRUE(joined.ok()) << joined.error();
    EXPECT_EQ(joined.value(), c.joined);
}

using namespace std::string_literals;

// The s suffix keeps the whole literal: "ca\0che"s has six characters, whereas a plain literal
// would be cut to "ca", an ordinary name that proves nothing about NUL.
INSTANTIATE_TEST_SUITE_P(
    Outside, DataDirNames,
    ::testing::Values(NameCase{"plain", "cache", "c1s.jpg", "cache/c1s.jpg"},
                      NameCase{"nested_folder", "cache/Cats", "c1s.jpg", "cache/Cats/c1s.jpg"},
                      NameCase{"empty_folder", "", "device_id", nullptr},
                      NameCase{"unicode", "cache/Kätzchen", "猫 1.jpg", "cache/Kätzchen/猫 1.jpg"},
                      NameCase{"three_dots", "cache", "...", nullptr},
                      NameCase{"leading_dot_file", "cache", ".c1s.jpg", nullptr},
                      NameCase{"backslash_in_folder", "cache/a\\b", "x", nullptr},
                      NameCase{"parent_file", "cache", "..", nullptr},
                      NameCase{"dot_file", "cache", ".", nullptr},
                      NameCase{"slash_in_file", "cache", "../prefs.db", nullptr},
                      NameCase{"subfolder_in_file", "cache", "a/b.jpg", nullptr},
                      NameCase{"empty_file", "cache", "", nullptr},
                      NameCase{"nul_in_file", "cache", "a\0.jpg"s, nullptr},
                      NameCase{"nul_in_folder", "ca\0che"s, "a.jpg", nullptr},
                      NameCase{"absolute_folder", "/etc", "passwd", nullptr},
                      NameCase{"parent_in_folder", "cache/../..", "x", nullptr},
                      NameCase{"empty_part_in_folder", "cache//Cats", "x", nullptr},
                      NameCase{"trailing_slash_folder", "cache/", "x", nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

class DataDirFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _base = _folder.Path();
        // The root sits one level below the temporary folder, so tests can put files just outside
        // it and see whether they are reached.
        fs::create_directory(_base / "root");
    }

    // Returns folders as well as files, relative to the given folder. Directory iteration has no
    // set order, so the names are sorted before they are compared with a fixed list.
    std::vector<std::string> Listing(const fs::path& folder) {
        std::vector<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(folder))
            names.push_back(fs::relative(e.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder _folder{"pieceful_datadir"};
    fs::path _base;
};

TEST_F(DataDirFiles, WritesReadAndReplacesWholeFiles) {
    DataDir dir(_base / "root");
    // The zeros, the newline and 255 catch any handling as text: a C string would already end at
    // the first byte.
    std::vector<std::uint8_t> bytes = {0, 1, 2, 0, 255, '\n', 0};
    ASSERT_TRUE(dir.WriteBytes("cache/Cats/c1s.jpg", bytes).ok());  // folders made on the way
    ASSERT_TRUE(dir.Exists("cache/Cats/c1s.jpg"));
    auto read = dir.ReadBytes("cache/Cats/c1s.jpg");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), bytes);

    // The longer text goes first on purpose. Overwriting in place without truncating would leave
    // "shortr content here".
    ASSERT_TRUE(dir.WriteText("cache/Cats/c1s.jpg", "longer content here").ok());
    ASSERT_TRUE(dir.WriteText("cache/Cats/c1s.jpg", "short").ok());
    EXPECT_EQ(dir.ReadText("cache/Cats/c1s.jpg").value(), "short");
    // No temporary file is left behind.
    EXPECT_EQ(Listing(_base / "root"),
              (std::vector<std::string>{"cache", "cache/Cats", "cache/Cats/c1s.jpg"}));
}

TEST_F(DataDirFiles, FailedWriteLeavesNoTemporaryFile) {
    DataDir dir(_base / "root");
    ASSERT_TRUE(dir.CreateFolder("taken").ok());
    auto written = dir.WriteText("taken", "x");  // a folder is in the way
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(Listing(_base / "root"), (std::vector<std::string>{"taken"}));
}

TEST_F(DataDirFiles, ReadsOfMissingFilesAreErrors) {
    DataDir dir(_base / "root");
    EXPECT_FALSE(dir.Exists("none.txt"));
    auto read = dir.ReadText("none.txt");
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.error().find("none.txt"), std::string::npos);
}

TEST_F(DataDirFiles, PathsLeavingTheFolderAreRefused) {
    DataDir dir(_base / "root");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // loop starts.
    std::ofstream(_base / "secret.txt") << "outside";
    // The first and third paths both lead to the secret.txt that exists beside the root, yet
    // Exists must still say no. "a//b" would stay inside the root and is refused for its empty
    // part alone.
    for (const char* path : {"../secret.txt", "/etc/passwd", "a/../../secret.txt", "", "a//b"}) {
        EXPECT_FALSE(dir.Exists(path)) << path;
        EXPECT_FALSE(dir.ReadText(path).ok()) << path;
        EXPECT_FALSE(dir.WriteText(path, "x").ok()) << path;
        EXPECT_FALSE(dir.CreateFolder(path).ok()) << path;
    }
    std::ifstream in(_base / "secret.txt");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "outside");
    EXPECT_TRUE(Listing(_base / "root").empty());
}

TEST_F(DataDirFiles, AFolderInPlaceOfAFileIsAnErrorNotAnAbort) {
    DataDir dir(_base / "root");
    ASSERT_TRUE(dir.CreateFolder("device_id").ok());
    auto read = dir.ReadText("device_id");
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("folder"), std::string::npos) << read.error();
}

// The temporary names are guessable; whatever is planted under them is never written through.
TEST_F(DataDirFiles, LinksPlantedUnderTemporaryNamesAreNotFollowed) {
    DataDir dir(_base / "root");
    std::ofstream(_base / "victim.txt") << "untouched";
    // The process id matches because the write below runs in this same process; the links cover
    // the numbers 0 to 4095.
    for (int n = 0; n < 4096; ++n) {
        fs::create_symlink(
            _base / "victim.txt",
            _base / "root" / (".note.txt.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
    }
    (void)dir.WriteText("note.txt", "written");
    std::ifstream in(_base / "victim.txt");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "untouched");
    // The write's result is ignored, so it may succeed or give up. Renaming a planted link into
    // place would show here, and a missing note.txt passes too.
    EXPECT_FALSE(fs::is_symlink(_base / "root" / "note.txt"));
}

// A file-size limit stands in for a full disk: the write fails part way, the old file stays whole.
TEST_F(DataDirFiles, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
    DataDir dir(_base / "root");
    ASSERT_TRUE(dir.WriteText("cache/pic.jpg", "old picture").ok());
    // The limit is set in a child process because it applies to the whole process, and a lowered
    // hard limit cannot be raised again without privileges.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process; when it is ignored, the write returns an error
        // that DataDir can report. The 65536 bytes exceed the limit of 4096, so the data cannot
        // fit.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto written = dir.WriteBytes("cache/pic.jpg", std::vector<std::uint8_t>(64 * 1024, 7));
        // _exit ends the child without running the rest of the test or flushing output buffers
        // inherited from the parent a second time. The exit code is the only result passed back.
        _exit(written.ok() ? 1 : written.error().find("cannot write") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write claimed success, 2: an unclear message";
    EXPECT_EQ(dir.ReadText("cache/pic.jpg").value(), "old picture");
    // The child shares the folder on disk, so a partial temporary file it left behind would appear
    // in this list.
    EXPECT_EQ(Listing(_base / "root"), (std::vector<std::string>{"cache", "cache/pic.jpg"}));
}

TEST_F(DataDirFiles, CreateFolderOverAFileFails) {
    DataDir dir(_base / "root");
    ASSERT_TRUE(dir.WriteText("file", "x").ok());
    EXPECT_FALSE(dir.CreateFolder("file").ok());
    ASSERT_TRUE(dir.CreateFolder("a/b/c").ok());
    EXPECT_TRUE(fs::is_directory(_base / "root" / "a" / "b" / "c"));
}

}  // namespace
}  // namespace pf
