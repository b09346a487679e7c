/*
 * Checks that a directory has at most one lock holder at a time, that a move carries the lock
 * along, and that destruction frees it.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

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

}  // namespace
}  // namespace pf
