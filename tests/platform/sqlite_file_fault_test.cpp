// Both SQLite stores (the preference store and the analytics queue) on a full disk, with a file
// that cannot be read and in a folder that cannot be written: the file is never set aside nor
// changed, and once the fault passes everything it held is there again. Each case runs in a child
// process of its own, so a mount, a user or a file system under SQLite ends with it.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "platform/fault_vfs.h"
#include "platform/log.h"
#include "platform/pref_store.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One of the stores: what it is given to keep, and whether it still holds all of it.
struct Store {
    const char* name;
    const char* file;
    void (*keep)(const std::string& path, Log& log);
    // Opens the store while the fault lasts and uses it as the game would.
    void (*useDuringFault)(const std::string& path, Log& log);
    bool (*holdsAll)(const std::string& path, Log& log);
};

const Store Stores[] = {
    {"prefs", "prefs.db",
     [](const std::string& path, Log& log) {
         auto store = PrefStore::Open(path, log);
         store->SetString("status_Cats_c1_1", "in.progress");
         store->SetInt("total_completed_puzzles", 7);
     },
     [](const std::string& path, Log& log) {
         auto store = PrefStore::Open(path, log);
         store->SetInt("total_completed_puzzles", 8);
         store->Save();
     },
     [](const std::string& path, Log& log) {
         auto store = PrefStore::Open(path, log);
         return store->Persistent() && store->GetString("status_Cats_c1_1") == "in.progress" &&
                store->GetInt("total_completed_puzzles") >= 7;
     }},
    {"analytics_queue", "analytics.db",
     [](const std::string& path, Log& log) {
         auto queue = EventQueue::Open(path, log, 100);
         for (const char* e : {"unsent 1", "unsent 2", "unsent 3"}) queue->Append(e);
     },
     [](const std::string& path, Log& log) {
         auto queue = EventQueue::Open(path, log, 100);
         queue->Append("during the fault");
         queue->Flush();
     },
     [](const std::string& path, Log& log) {
         auto queue = EventQueue::Open(path, log, 100);
         auto records = queue->Oldest(10);
         return queue->Persistent() && records.size() >= 3 && records[0].text == "unsent 1" &&
                records[2].text == "unsent 3";
     }},
};

// A fault: set up in the child before the store opens, taken away after. Either may fail (the
// child then exits with status 10).
struct Fault {
    const char* name;
    bool (*begin)(const fs::path& dir, std::unique_ptr<test::FaultVfs>& vfs);
    bool (*end)(const fs::path& dir, std::unique_ptr<test::FaultVfs>& vfs);
    bool needsRoot;
};

bool Fill(const fs::path& dir) {
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 100000 && filler; ++i)
        filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    return true;
}

const Fault Faults[] = {
    {"disk_full",
     [](const fs::path&, std::unique_ptr<test::FaultVfs>& vfs) {
         vfs = std::make_unique<test::FaultVfs>();
         vfs->SetRoom(0);
         return true;
     },
     [](const fs::path&, std::unique_ptr<test::FaultVfs>& vfs) {
         vfs.reset();
         return true;
     },
     false},
    {"read_error",
     [](const fs::path&, std::unique_ptr<test::FaultVfs>& vfs) {
         vfs = std::make_unique<test::FaultVfs>();
         vfs->SetFailReads(true);
         return true;
     },
     [](const fs::path&, std::unique_ptr<test::FaultVfs>& vfs) {
         vfs.reset();
         return true;
     },
     false},
    {"read_only_disk",
     [](const fs::path&, std::unique_ptr<test::FaultVfs>& vfs) {
         vfs = std::make_unique<test::FaultVfs>();
         vfs->SetReadOnly(true);
         return true;
     },
     [](const fs::path&, std::unique_ptr<test::FaultVfs>& vfs) {
         vfs.reset();
         return true;
     },
     false},
    // A real file system that is full: a small tmpfs of the child's own, filled up.
    {"real_full_tmpfs", [](const fs::path& dir, std::unique_ptr<test::FaultVfs>&) { return Fill(dir); },
     [](const fs::path& dir, std::unique_ptr<test::FaultVfs>&) {
         std::error_code ec;
         fs::remove(dir / "filler", ec);
         return !ec;
     },
     true},
    // A real file its owner may not read.
    {"real_unreadable_file",
     [](const fs::path& dir, std::unique_ptr<test::FaultVfs>&) {
         std::error_code ec;
         for (auto& e : fs::directory_iterator(dir))
             if (e.path().filename() != "filler") fs::permissions(e.path(), fs::perms::none, ec);
         return !ec;
     },
     [](const fs::path& dir, std::unique_ptr<test::FaultVfs>&) {
         std::error_code ec;
         for (auto& e : fs::directory_iterator(dir))
             fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write, ec);
         return !ec;
     },
     true},
};

class StoreFault : public ::testing::TestWithParam<std::tuple<int, int>> {};

// The child's checks; its exit status names the first that failed.
[[noreturn]] void RunCase(const Store& store, const Fault& fault, const fs::path& base) {
    fs::path dir = base;
    if (std::string(fault.name) == "real_full_tmpfs") {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(20);
        dir = base / "tmpfs";
        fs::create_directories(dir);
        if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0) _exit(20);
    }
    if (std::string(fault.name) == "real_unreadable_file") {
        // Root reads whatever it likes: the owner of the folder is nobody, as whom the child runs.
        if (chown(dir.c_str(), Nobody, Nobody) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(20);
    }
    const std::string path = (dir / store.file).string();
    Log log;
    log.SetEchoToStderr(false);
    store.keep(path, log);
    if (!store.holdsAll(path, log)) _exit(11);
    log.TakeProblems();
    const std::string before = Slurp(path);

    std::unique_ptr<test::FaultVfs> vfs;
    if (!fault.begin(dir, vfs)) _exit(10);
    store.useDuringFault(path, log);
    bool logged = false;
    for (auto& e : log.TakeProblems()) logged = logged || e.level == LogLevel::Error;
    if (!fault.end(dir, vfs)) _exit(10);

    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) _exit(12);
    if (Slurp(path) != before) _exit(13);
    if (!logged) _exit(15);
    if (!store.holdsAll(path, log)) _exit(14);
    _exit(0);
}

TEST_P(StoreFault, KeepsTheFileAsItIsAndEverythingInItComesBack) {
    const Store& store = Stores[std::get<0>(GetParam())];
    const Fault& fault = Faults[std::get<1>(GetParam())];
    if (fault.needsRoot && getuid() != 0) GTEST_SKIP() << "needs root for a mount or another user";
    std::string pattern = (fs::path(::testing::TempDir()) / "store-fault-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunCase(store, fault, dir);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::error_code ec;
    fs::remove_all(dir, ec);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 20) GTEST_SKIP() << "this machine allows no private mount or user change";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: the fault could not be made or taken away, 11: the store lost data without a fault, "
           "12: the file was set aside, 13: the file changed, 14: what it held is gone, "
           "15: nothing was logged";
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreFault,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(Stores))),
                                            ::testing::Range(0, static_cast<int>(std::size(Faults)))),
                         [](const auto& c) {
                             return std::string(Stores[std::get<0>(c.param)].name) + "_" +
                                    Faults[std::get<1>(c.param)].name;
                         });

}  // namespace
}  // namespace pf
