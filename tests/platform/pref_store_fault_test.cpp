// The store on a disk that fills up, a file that cannot be read and a folder that cannot be
// written: nothing stored is lost, the file is never set aside, and the player is told.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fault_vfs.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes, so two results compare the file exactly. A file that cannot be opened
// gives an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test its own folder, log and fault switch. The folder is declared first and so is
// destroyed last, after the stores that a test body holds.
class PrefStoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _folder.Path();
        _path = (_dir / "prefs.db").string();
        _log.SetEchoToStderr(false);
    }

    // Opens the same path each time, so closing a store and calling this again stands for a
    // restart of the game.
    std::unique_ptr<PrefStore> Open() { return PrefStore::Open(_path, _log); }

    // A store holding the player's progress, closed cleanly.
    void StoreProgress() {
        // There is no Save here: the store writes its values when it is destroyed at the end of
        // this function.
        auto store = Open();
        store->SetString("status_Cats_c1_1", "in.progress");
        store->SetString("progress_Cats_c1_1", "{\"pieces\":[],\"tiles\":[],\"progressDone\":0.5}");
        store->SetInt("completed_count", 7);
    }

    // Matches the marker anywhere in the name, so companion files of a store that was set aside
    // count as well.
    std::vector<std::string> AsideFiles() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(_dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    }

    // Takes the problems out of the log, so each call judges only what was logged since the one
    // before. Warnings do not count, but they are taken out too.
    bool LoggedError() {
        for (auto& e : _log.TakeProblems())
            if (e.level == LogLevel::Error) return true;
        return false;
    }

    test::TempFolder _folder{"pieceful_prefs_fault"};
    fs::path _dir;
    std::string _path;
    Log _log;
    test::FaultVfs _vfs;
};

struct StartCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture anything.
    void (*fault)(test::FaultVfs&);
    bool readable;  // whether the progress can still be read while the fault lasts
    const char* notice;
};

class PrefStoreStartFault : public PrefStoreFaults, public ::testing::WithParamInterface<StartCase> {};

// Each case breaks the disk before the store is opened, changes values during the fault, then
// lifts the fault and expects old and new values together in the file.
TEST_P(PrefStoreStartFault, KeepsTheFileUntouchedAndWritesOnceItCan) {
    const StartCase& c = GetParam();
    StoreProgress();
    // Taken while no store is open, so later byte comparisons are against a file at rest.
    const std::string before = Slurp(_path);

    c.fault(_vfs);
    auto store = Open();
    EXPECT_TRUE(LoggedError());
    EXPECT_FALSE(store->Persistent());
    EXPECT_EQ(store->TakeNotice(), c.notice);
    EXPECT_EQ(store->TakeNotice(), "");  // told once
    if (c.readable) {
        EXPECT_EQ(store->GetString("status_Cats_c1_1"), "in.progress");
        EXPECT_EQ(store->GetInt("completed_count"), 7);
    }
    // One set replaces a stored key and the other adds a new one. The progress text is left alone,
    // so it has to come through from the old file.
    store->SetInt("completed_count", 8);
    store->SetString("status_Cats_c2_1", "completed");
    store->EndFrame();
    store->Save();  // still failing: kept in memory
    EXPECT_EQ(store->GetInt("completed_count"), 8);
    EXPECT_EQ(Slurp(_path), before);
    EXPECT_TRUE(AsideFiles().empty());

    // The fault passes (space freed, the disk back): the next save point writes it all.
    _vfs.Clear();
    store->Save();
    EXPECT_TRUE(store->Persistent());
    // In the read_error case this value was out of reach at Open, so finding it now shows that the
    // stored keys were picked up after the fault.
    EXPECT_EQ(store->GetString("status_Cats_c1_1"), "in.progress");
    store.reset();

    store = Open();
    // Covers everything since the check after the first Open, so the failed saves in between must
    // not have logged an error either.
    EXPECT_FALSE(LoggedError());
    EXPECT_EQ(store->GetString("status_Cats_c1_1"), "in.progress");
    EXPECT_EQ(store->GetString("progress_Cats_c1_1"), "{\"pieces\":[],\"tiles\":[],\"progressDone\":0.5}");
    EXPECT_EQ(store->GetInt("completed_count"), 8);
    EXPECT_EQ(store->GetString("status_Cats_c2_1"), "completed");
    EXPECT_TRUE(AsideFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrefStoreStartFault,
    ::testing::Values(
        StartCase{"disk_full", [](test::FaultVfs& v) { v.SetRoom(0); }, true,
                  "Progress can't be saved: the disk is full"},
        StartCase{"read_error", [](test::FaultVfs& v) { v.SetFailReads(true); }, false,
                  "Progress can't be saved: disk I/O error"},
        StartCase{"read_only_folder", [](test::FaultVfs& v) { v.SetReadOnly(true); }, true,
                  "Progress can't be saved: the data folder cannot be written; nothing will be kept"}),
    [](const auto& c) { return std::string(c.param.name); });

// A removed photo's keys go whether the file could be written then or only later.
TEST_F(PrefStoreFaults, DeletesMadeWhileTheFileCannotBeWrittenReachItOnceItCan) {
    // Both rounds use the same file. StoreProgress puts back the key that the first round deleted
    // and sets the count to 7 again.
    for (bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "unwritable from the start" : "the disk fills while playing");
        StoreProgress();
        if (atStart) _vfs.SetReadOnly(true);
        auto store = Open();
        // Here the store has already opened normally, so the fault first meets it when it writes.
        if (!atStart) _vfs.SetRoom(0);
        store->DeleteKey("status_Cats_c1_1");
        store->SetInt("completed_count", 9);
        store->EndFrame();
        store->Save();
        EXPECT_FALSE(store->HasKey("status_Cats_c1_1"));
        _vfs.Clear();
        store->Save();
        store.reset();
        store = Open();
        EXPECT_FALSE(store->HasKey("status_Cats_c1_1"));
        EXPECT_EQ(store->GetInt("completed_count"), 9);
        EXPECT_EQ(store->GetString("progress_Cats_c1_1"),
                  "{\"pieces\":[],\"tiles\":[],\"progressDone\":0.5}");
        // Closed before the next round, because StoreProgress opens the same path.
        store.reset();
        _log.TakeProblems();
    }
}

TEST_F(PrefStoreFaults, AFullDiskWhilePlayingKeepsTheSetsTellsOnceAndWritesWhenSpaceIsBack) {
    StoreProgress();
    auto store = Open();
    ASSERT_TRUE(store->Persistent());
    _vfs.SetRoom(0);
    // Twenty frames of 8000 characters push about 160 KB at a disk with no room left.
    const std::string bulk(8000, 'm');
    for (int frame = 0; frame < 20; ++frame) {
        store->SetString("progress_Cats_c1_1", bulk + std::to_string(frame));
        store->SetInt("moves", frame);
        store->EndFrame();
    }
    store->Save();
    EXPECT_EQ(store->TakeNotice(), "Progress can't be saved: the disk is full");
    // These frames change only the moves, so the text from frame 19 has to stay in memory through
    // a second failed save.
    for (int frame = 20; frame < 30; ++frame) {
        store->SetInt("moves", frame);
        store->EndFrame();
    }
    store->Save();
    EXPECT_EQ(store->TakeNotice(), "");  // one failure, one notice

    _vfs.Clear();
    store->SetInt("moves", 30);
    store->Save();
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("moves"), 30);
    // Compared inside EXPECT_TRUE, so a failure does not print 8000 characters twice.
    EXPECT_TRUE(store->GetString("progress_Cats_c1_1") == bulk + "19");
    EXPECT_EQ(store->GetInt("completed_count"), 7);
}

// The same on a real read-only folder. Run as root, the check drops to the user "nobody", for
// whom the permissions hold.
TEST_F(PrefStoreFaults, ARealReadOnlyFolderStillShowsTheSavedProgress) {
    StoreProgress();
    fs::permissions(_path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string before = Slurp(_path);
    // Permissions are dropped in a child process, since a process that gives up root cannot take
    // it back. The child reports through its exit code and leaves by _exit, so it runs neither the
    // fixture's cleanup nor the remaining tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Log log;
        log.SetEchoToStderr(false);
        auto store = PrefStore::Open(_path, log);
        if (store->Persistent()) _exit(11);
        if (store->GetString("status_Cats_c1_1") != "in.progress" || store->GetInt("completed_count") != 7)
            _exit(12);
        // Anything but position 0 fails, so the notice has to begin with these words.
        if (store->TakeNotice().find("Progress can't be saved") != 0) _exit(13);
        store->SetInt("completed_count", 8);
        store->Save();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Restored before the checks on the child's status, because a failing ASSERT leaves the test
    // at once and the folder has to be writable to be removed.
    fs::permissions(_dir, fs::perms::owner_all);
    fs::permissions(_path, fs::perms::owner_read | fs::perms::owner_write);
    // The exit code means something only if the child exited by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: cannot become nobody, 11: claims to write, 12: progress hidden, "
           "13: the player is not told";
    EXPECT_EQ(Slurp(_path), before);
    EXPECT_TRUE(AsideFiles().empty());
}

// With about a megabyte free the log must not eat the space that saving needs.
TEST_F(PrefStoreFaults, ANearlyFullDiskGoesOnSavingEveryMove) {
    StoreProgress();
    auto store = Open();
    // The 400 frames write about 6 MB of text into three keys that hold only 45 KB at a time, so
    // the megabyte suffices only if log space is used again.
    _vfs.SetRoom(1024 * 1024);
    const std::string bulk(15000, 'p');  // about one saved puzzle
    for (int frame = 0; frame < 400; ++frame) {
        store->SetString("progress_Cats_c1_" + std::to_string(frame % 3), bulk + std::to_string(frame));
        store->SetInt("moves", frame);
        store->EndFrame();
    }
    store->Save();
    EXPECT_FALSE(LoggedError());
    EXPECT_EQ(store->TakeNotice(), "");
    store.reset();
    // Lifted only after the store has closed, so its last writes also had to fit into the limited
    // room.
    _vfs.Clear();
    store = Open();
    EXPECT_EQ(store->GetInt("moves"), 399);
    // Frame 399 wrote the key ending in 0, as 399 % 3 is 0.
    EXPECT_TRUE(store->GetString("progress_Cats_c1_0") == bulk + "399");
}

}  // namespace
}  // namespace pf
