/*
 * Runs the preference store against real files and checks what a later open finds there. Most
 * tests follow one path: open a store in a temporary folder, set or delete keys, close it, open
 * the same path again and compare. Sets show at once in memory, EndFrame ends a group of changes,
 * and Save or the destructor brings the rest to the file. Further tests damage the file between
 * two opens, or kill a writing child process at varied moments and look for whole frames. The log
 * is checked along the way, so a silent failure does not pass.
 */
#include "platform/pref_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the damaged file and the one kept aside can be compared byte for byte.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets an empty folder and its own log. A test that opens the path twice closes the
// first store before the second Open, by a scope or by reset.
class PrefStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _folder.Path();
        _path = (_dir / "prefs.db").string();
        _log.SetEchoToStderr(false);
    }

    std::unique_ptr<PrefStore> Open() { return PrefStore::Open(_path, _log); }

    // Empties the log's list of problems, so a second call sees only newer ones.
    bool LoggedError() {
        for (auto& e : _log.TakeProblems())
            if (e.level == LogLevel::Error) return true;
        return false;
    }

    test::TempFolder _folder{"pieceful_prefs"};
    fs::path _dir;
    std::string _path;
    Log _log;
};

// --- Values of every kind survive a reopen exactly -------------------------------------------

struct ValueCase {
    const char* name;
    // Selects which of i, f and s is stored and compared; the other two are ignored.
    enum { Int, Float, Text } kind;
    std::int32_t i;
    float f;
    std::string s;
};

class PrefStoreValues : public PrefStoreFile, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(PrefStoreValues, RoundTripAfterReopen) {
    const ValueCase& c = GetParam();
    {
        auto store = Open();
        ASSERT_TRUE(store->Persistent());
        if (c.kind == ValueCase::Int) store->SetInt("key", c.i);
        if (c.kind == ValueCase::Float) store->SetFloat("key", c.f);
        if (c.kind == ValueCase::Text) store->SetString("key", c.s);
        store->Save();
    }
    auto store = Open();
    // Checked apart from the value, since an empty text must still count as a stored key.
    ASSERT_TRUE(store->HasKey("key"));
    if (c.kind == ValueCase::Int) {
        // No int case stores 7, so a value lost from the file would show up as the default.
        EXPECT_EQ(store->GetInt("key", 7), c.i);
    } else if (c.kind == ValueCase::Float) {
        float got = store->GetFloat("key", 7);
        // Compares the bits, because == takes -0.0f and 0.0f for equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &c.f, sizeof got), 0) << got << " != " << c.f;
    } else {
        EXPECT_EQ(store->GetString("key", "default"), c.s);
    }
    EXPECT_FALSE(LoggedError());
}

// The values sit at the edges of their kinds. Near 1.7e9 neighbouring floats are 128 apart, so
// float_clock is the very next float, 1700000128, and rounding to a few digits on the way to the
// file would lose it. The case names become test names, so they keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefStoreValues,
    ::testing::Values(
        ValueCase{"int_min", ValueCase::Int, std::numeric_limits<std::int32_t>::min(), 0, ""},
        ValueCase{"int_max", ValueCase::Int, std::numeric_limits<std::int32_t>::max(), 0, ""},
        ValueCase{"int_minus_one", ValueCase::Int, -1, 0, ""},
        ValueCase{"float_tenth", ValueCase::Float, 0, 0.1f, ""},
        ValueCase{"float_clock", ValueCase::Float, 0, 1.7e9f + 128.0f, ""},
        ValueCase{"float_negative_zero", ValueCase::Float, 0, -0.0f, ""},
        ValueCase{"float_denormal", ValueCase::Float, 0, std::numeric_limits<float>::denorm_min(), ""},
        ValueCase{"float_max", ValueCase::Float, 0, FLT_MAX, ""},
        ValueCase{"text_empty", ValueCase::Text, 0, 0, ""},
        ValueCase{"text_sql_quotes", ValueCase::Text, 0, 0, "it's \"x\"'); DROP TABLE prefs;--"},
        ValueCase{"text_unicode", ValueCase::Text, 0, 0, "Kätzchen 猫 🧩 — ok"},
        ValueCase{"text_json_15k", ValueCase::Text, 0, 0, "{\"p\":[" + std::string(15000, '7') + "]}"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PrefStoreFile, KeysWithQuotesAndUnicodeAreKeptApart) {
    // These keys differ by a single character, or hold % and _, which are wildcards in an SQL
    // LIKE. A lookup by pattern would mix them up.
    const std::vector<std::string> keys = {"a'b", "a\"b", "a b", "status_Kätzchen_猫.jpg_2", "a%", "a_"};
    {
        auto store = Open();
        // Values start at 1, so none equals the default of 0 that a missing key gives.
        for (std::size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i) + 1);
    }
    auto store = Open();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i], 0), static_cast<int>(i) + 1) << keys[i];
    // Found only if a key matched by its beginning.
    EXPECT_FALSE(store->HasKey("a"));
}

TEST_F(PrefStoreFile, SetIsVisibleAtOnceAndReplacesOtherKinds) {
    auto store = Open();
    store->SetString("k", "text");
    EXPECT_EQ(store->GetString("k"), "text");
    EXPECT_EQ(store->GetInt("k", 5), 5);  // another kind reads as the default
    store->SetInt("k", 3);
    EXPECT_EQ(store->GetInt("k", 5), 3);
    EXPECT_EQ(store->GetString("k", "none"), "none");
    store->EndFrame();
    // Set in a new frame, after the int was handed over. The file must end up with the float
    // alone, not with one value of each kind.
    store->SetFloat("k", 2.5f);
    store.reset();

    store = Open();
    EXPECT_EQ(store->GetFloat("k", 0), 2.5f);
    EXPECT_EQ(store->GetInt("k", -1), -1);
}

TEST_F(PrefStoreFile, ADeletedKeyIsGoneFromTheFileAndASetAfterItWins) {
    {
        auto store = Open();
        for (const char* key : {"gone", "back", "kept", "gone_unsaved"}) store->SetString(key, "v");
        // Puts all four keys into the file first, so the deletes below have stored values to
        // remove.
        store->Save();
        store->DeleteKey("gone");
        EXPECT_FALSE(store->HasKey("gone")) << "at once, in memory";
        store->DeleteKey("back");
        // The key also changes from text to int, so reading 7 later rules out the old value.
        store->SetInt("back", 7);  // in the same frame: the later set wins
        store->DeleteKey("never_there");
        store->EndFrame();
        store->DeleteKey("gone_unsaved");  // no EndFrame: the destructor flushes it
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_FALSE(store->HasKey("gone_unsaved"));
    EXPECT_FALSE(store->HasKey("never_there"));
    EXPECT_EQ(store->GetInt("back"), 7);
    EXPECT_EQ(store->GetString("kept"), "v");
}

TEST_F(PrefStoreFile, DestructorFlushesSetsOfTheUnfinishedFrame) {
    {
        auto store = Open();
        // One value belongs to a finished frame that was never saved, the other to a frame that
        // never ended.
        store->SetInt("a", 1);
        store->EndFrame();
        store->SetInt("b", 2);  // no EndFrame, no Save
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(store->GetInt("b"), 2);
}

TEST_F(PrefStoreFile, WriteAheadLogIsCheckpointedWhileWriting) {
    auto store = Open();
    const std::string bulk(15000, 'p');
    for (int frame = 0; frame < 3000; ++frame) {  // about 16 MB of log without checkpoints
        // Only 20 keys are in use, so the live data stays near 300 KB however many frames are
        // written.
        store->SetString("progress_" + std::to_string(frame % 20), bulk + std::to_string(frame));
        store->EndFrame();
    }
    store->Save();
    // Measured while the store is still open, because SQLite normally removes this log when the
    // last connection closes.
    EXPECT_LT(fs::file_size(_path + "-wal"), 6u * 1024 * 1024);
    EXPECT_FALSE(LoggedError());
}

// Without a file, EndFrame and Save have nothing to write to and must leave the values readable.
TEST(PrefStoreMemory, KeepsValuesWithoutAFile) {
    auto store = PrefStore::InMemory();
    EXPECT_FALSE(store->Persistent());
    EXPECT_FALSE(store->HasKey("x"));
    store->SetFloat("x", 1.5f);
    store->EndFrame();
    store->Save();
    EXPECT_TRUE(store->HasKey("x"));
    EXPECT_EQ(store->GetFloat("x"), 1.5f);
}

// --- Damaged and unavailable files -----------------------------------------------------------

struct DamageCase {
    const char* name;
    // Turns the bytes of a healthy store file into the damaged file.
    std::string (*damage)(std::string healthy);
};

class PrefStoreDamage : public PrefStoreFile, public ::testing::WithParamInterface<DamageCase> {};

// Closes a healthy store, replaces its file with a damaged copy and opens it again. The store has
// to report the damage, move the file aside unchanged and go on with a new file that keeps values.
TEST_P(PrefStoreDamage, LogsKeepsTheFileAsideAndStartsEmpty) {
    {
        auto store = Open();
        // About 80 KB of text spreads the table over many pages, so there is plenty beyond the
        // first page to damage.
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    // Changes left in the log could supply intact pages and hide the damage, so it has to be gone
    // or empty.
    ASSERT_FALSE(fs::exists(_path + "-wal") && fs::file_size(_path + "-wal") > 0);
    std::string damaged = GetParam().damage(ReadFile(_path));
    {
        std::ofstream out(_path, std::ios::binary | std::ios::trunc);
        out << damaged;
    }

    auto store = Open();
    EXPECT_TRUE(LoggedError());
    EXPECT_TRUE(store->Persistent());
    EXPECT_FALSE(store->HasKey("key1"));

    std::vector<fs::path> aside;
    for (auto& entry : fs::directory_iterator(_dir))
        if (auto name = entry.path().filename().string();
            name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            aside.push_back(entry.path());
    // The log and shared memory companions were filtered out above, so exactly one main file must
    // remain.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), damaged);  // kept byte for byte

    store->SetInt("fresh", 9);
    store.reset();
    // Opens once more to show that the replacement file really stores values.
    EXPECT_EQ(Open()->GetInt("fresh"), 9);
}

// The header case leaves the first 16 bytes, SQLite's signature, intact and spoils the rest of the
// 100-byte header, so the file still looks like a database at first. The truncated case adds 1000
// to half the size: with 4096-byte pages the cut falls 1000 or 3048 bytes into a page, never on a
// boundary.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreDamage,
    ::testing::Values(
        DamageCase{"plain_text", [](std::string) { return std::string("not a database at all\n"); }},
        DamageCase{"header_garbled",
                   [](std::string s) {
                       for (std::size_t i = 16; i < 100; ++i) s[i] = static_cast<char>(0xA5);
                       return s;
                   }},
        DamageCase{"pages_overwritten",
                   [](std::string s) {
                       // Keep the header page, scribble over the table's pages.
                       for (std::size_t i = 4096; i < s.size(); i += 7) s[i] = static_cast<char>(i * 31);
                       return s;
                   }},
        DamageCase{"truncated_mid_page", [](std::string s) { return s.substr(0, s.size() / 2 + 1000); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(PrefStoreFile, UnopenablePathKeepsValuesInMemoryAndSaysSo) {
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    _path = (_dir / "missing-folder" / "prefs.db").string();
    auto store = Open();
    EXPECT_TRUE(LoggedError());
    EXPECT_FALSE(store->Persistent());
    store->SetInt("x", 4);
    store->Save();
    EXPECT_EQ(store->GetInt("x"), 4);
    EXPECT_FALSE(fs::exists(_dir / "missing-folder"));
}

// --- A process killed while writing ----------------------------------------------------------

constexpr int KeysPerFrame = 3;

// Key and text follow from the frame number and index alone, so the parent process can work out
// what the killed child must have written.
std::string FrameKey(int frame, int i) {
    return "frame" + std::to_string(frame) + "_" + std::to_string(i);
}
std::string FrameText(int frame, int i) {
    return "value of frame " + std::to_string(frame) + " #" + std::to_string(i);
}

// Writes frame after frame until killed; after each EndFrame reports the frame on the pipe.
// With commitEach every frame asks to be committed within itself, as a move does.
[[noreturn]] void WriteFramesForever(const std::string& path, int reportFd, bool commitEach) {
    Log log;
    log.SetEchoToStderr(false);
    auto store = PrefStore::Open(path, log);
    // Goes on from the last stored frame, so the runs extend one history: a file that ends at
    // frame 120 gets 121 next.
    int frame = store->GetInt("frame", 0);
    const std::string bulk(15000, 'b');  // about the size of a saved puzzle
    for (;;) {
        ++frame;
        for (int i = 0; i < KeysPerFrame; ++i) store->SetString(FrameKey(frame, i), FrameText(frame, i));
        store->SetString("bulk", bulk + std::to_string(frame));
        store->SetFloat("half", static_cast<float>(frame) * 0.5f);
        // Set in the same frame as the keys, so the stored number tells how far whole frames
        // reach.
        store->SetInt("frame", frame);
        if (commitEach) store->CommitThisFrame();
        store->EndFrame();
        // Reported only after EndFrame has returned, so a number in the pipe proves that its frame
        // was handed over.
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(3);
    }
}

class PrefStoreKilled : public PrefStoreFile, public ::testing::WithParamInterface<bool> {};

TEST_P(PrefStoreKilled, KilledWriterLeavesAReadablePrefixOfWholeFrames) {
    const bool commitEach = GetParam();
    // The fixed seed repeats the same delays of 0.5 to 40 ms in each test run, though the point
    // the writer has reached still varies.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayUs(500, 40000);
    int stored = 0;
    for (int run = 0; run < 40; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteFramesForever(_path, fds[1], commitEach);
        }
        // The parent must close its copy of the write end, or the read loop below would never see
        // the end of the pipe and would hang.
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the writer stopped by itself";

        // Starts from the previous result, because a writer killed before its first report leaves
        // the pipe empty. Bytes already written stay readable after the child's death.
        int reported = stored, frame = 0;
        while (read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
        close(fds[0]);

        auto store = Open();
        ASSERT_TRUE(store->Persistent()) << "run " << run;
        ASSERT_FALSE(LoggedError()) << "run " << run;
        // If 57 was the last frame reported, 57 or 58 may be stored when each frame is committed,
        // and 56 to 58 otherwise.
        int last = store->GetInt("frame", 0);
        // EndFrame(k) returns only once frame k-1 is committed (k itself when it asked to be),
        // and frame k+1 cannot be handed over before k is reported: at most the last frame is
        // lost, and none that asked to be committed.
        EXPECT_GE(last, commitEach ? reported : reported - 1) << "run " << run;
        EXPECT_LE(last, reported + 1) << "run " << run;
        ASSERT_GE(last, stored) << "run " << run << ": committed frames went missing";

        // Starts at frame 1 in each run, so damage to frames from earlier runs is noticed as well.
        for (int k = 1; k <= last; ++k)
            for (int i = 0; i < KeysPerFrame; ++i)
                ASSERT_EQ(store->GetString(FrameKey(k, i), "missing"), FrameText(k, i))
                    << "run " << run << " frame " << k;
        // A frame stored only in part would leave some of its keys beyond the last whole frame.
        for (int k = last + 1; k <= last + 3; ++k)
            for (int i = 0; i < KeysPerFrame; ++i)
                ASSERT_FALSE(store->HasKey(FrameKey(k, i)))
                    << "run " << run << ": part of frame " << k << " after " << last;
        // At 0 no frame has been stored yet, so there is no bulk text to compare.
        if (last > 0) {
            EXPECT_EQ(store->GetString("bulk"), std::string(15000, 'b') + std::to_string(last));
            EXPECT_EQ(store->GetFloat("half"), static_cast<float>(last) * 0.5f);
        }
        // The store opened in this run closes at the end of the loop body, before the next child
        // opens the same file.
        stored = last;
    }
    // Over 40 runs this asks for more than one stored frame per run on average.
    EXPECT_GT(stored, 40) << "the writer made too little progress to test anything";
}

INSTANTIATE_TEST_SUITE_P(Frames, PrefStoreKilled, ::testing::Values(false, true),
                         [](const auto& c) { return c.param ? "CommittedEach" : "Handed"; });

}  // namespace
}  // namespace pf
