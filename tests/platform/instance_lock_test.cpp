#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace pf {
namespace {

namespace fs = std::filesystem;

TEST(InstanceLockTest, OneHolderPerDirectoryUntilItLetsGo) {
    std::string pattern = (fs::path(::testing::TempDir()) / "lock-XXXXXX").string();
    // mkdtemp fills in the Xs in place, so pattern names the real directory from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = fs::path(pattern) / "data";  // made by the lock
    {
        auto first = InstanceLock::Take(dir);
        ASSERT_TRUE(first.ok()) << first.error();
        auto second = InstanceLock::Take(dir);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error(), "already running with " + dir.string());
        // Another directory is not affected.
        EXPECT_TRUE(InstanceLock::Take(fs::path(pattern) / "other").ok());

        InstanceLock moved = std::move(first).value();
        EXPECT_FALSE(InstanceLock::Take(dir).ok());  // the moved lock still holds
    }
    // Leaving the block destroyed moved, the last holder, so the directory can be taken again.
    EXPECT_TRUE(InstanceLock::Take(dir).ok());
    fs::remove_all(pattern);
}

// A folder the player cannot lock in: the game must not start unlocked, where a second game
// could overwrite its moves. Run by the user "nobody", for whom root's permissions hold.
struct LockCase {
    const char* name;
    void (*prepare)(const fs::path& dir);
    bool locks;
};

class InstanceLockFolder : public ::testing::TestWithParam<LockCase> {};

TEST_P(InstanceLockFolder, LocksOrRefusesNamingTheFolder) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
    std::string pattern = (fs::path(::testing::TempDir()) / "lock-perm-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    GetParam().prepare(dir);
    const bool locks = GetParam().locks;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        auto taken = InstanceLock::Take(dir);
        if (taken.ok() != locks) _exit(taken.ok() ? 11 : 12);
        if (!taken.ok() && taken.error().find("cannot lock the data folder " + dir.string()) != 0) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: cannot become nobody, 11: started without a lock, 12: refused a lock it could take, "
           "13: the message does not name the folder";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InstanceLockFolder,
    ::testing::Values(
        LockCase{"not_writable_and_no_lock_file", [](const fs::path&) {}, false},
        LockCase{"not_writable_with_an_earlier_lock_file",
                 [](const fs::path& dir) {
                     std::ofstream(dir / InstanceLock::FileName) << "";
                     fs::permissions(dir / InstanceLock::FileName,
                                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
                 },
                 true},
        LockCase{"a_lock_file_nobody_may_open",
                 [](const fs::path& dir) {
                     std::ofstream(dir / InstanceLock::FileName) << "";
                     fs::permissions(dir / InstanceLock::FileName, fs::perms::none);
                 },
                 false},
        LockCase{"a_folder_in_place_of_the_lock_file",
                 [](const fs::path& dir) { fs::create_directory(dir / InstanceLock::FileName); }, false}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
