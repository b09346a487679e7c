/*
 * Tests an EventQueue over a real file in a temporary folder, mostly by closing it and opening the
 * same path again. The test bodies hold their queues as locals, so each is destroyed before the
 * fixture's folder and log. Texts, order, ids and the capacity cut are compared across two
 * openings. The last test forks a process that appends until it is killed, then opens the same
 * file in the parent and checks what survived.
 */
#include "platform/event_queue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

class EventQueueFile : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _folder.Path();
        _path = (_dir / "events.db").string();
        _log.SetEchoToStderr(false);
    }

    std::unique_ptr<EventQueue> Open(std::size_t capacity = 100) {
        return EventQueue::Open(_path, _log, capacity);
    }

    std::vector<std::string> Texts(const EventQueue& queue) {
        std::vector<std::string> out;
        for (auto& r : queue.Oldest(100000)) out.push_back(r.text);
        return out;
    }

    test::TempFolder _folder{"pieceful_queue"};
    fs::path _dir;
    std::string _path;
    Log _log;
};

TEST_F(EventQueueFile, RecordsComeBackInOrderAfterAReopenWithTheirIds) {
    std::vector<std::int64_t> ids;
    {
        auto queue = Open();
        ASSERT_TRUE(queue->Persistent());
        for (const char* text : {"one", "two", "three with 'quotes' and \"more\"", "ünïcödé"})
            queue->Append(text);
        for (auto& r : queue->Oldest(10)) ids.push_back(r.id);
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_LT(ids[0], ids[3]);
    }
    auto queue = Open();
    auto records = queue->Oldest(10);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].text, "three with 'quotes' and \"more\"");
    EXPECT_EQ(records[3].text, "ünïcödé");
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(records[i].id, ids[i]);
    EXPECT_EQ(queue->Count(), 4u);
    // Read starts after the id it is given: ids[1] is "two", so the first record back is the
    // third.
    EXPECT_EQ(queue->Read(ids[1], 10).front().text, "three with 'quotes' and \"more\"");
}

TEST_F(EventQueueFile, RemovedRecordsStayGoneAndIdsAreNeverReused) {
    std::int64_t last = 0;
    {
        auto queue = Open();
        for (int i = 0; i < 5; ++i) queue->Append("e" + std::to_string(i));
        last = queue->Oldest(10).back().id;
        // Of the five records e0 to e4, last - 4 is e0 and last is e4, provided ids rise by one.
        // 999999 matches no record, so Remove reports 2 and not 3, the length of the list.
        std::vector<std::int64_t> gone{last - 4, last, 999999};
        EXPECT_EQ(queue->Remove(gone).value(), 2u);
        EXPECT_EQ(queue->Count(), 3u);
    }
    auto queue = Open();
    EXPECT_EQ(Texts(*queue), (std::vector<std::string>{"e1", "e2", "e3"}));
    EXPECT_EQ(queue->Count(), 3u);
    // The last id was removed; a new record must not take it over.
    queue->Append("new");
    EXPECT_GT(queue->Read(0, 10).back().id, last);
}

TEST_F(EventQueueFile, KeepsOnlyTheNewestWithinItsCapacity) {
    {
        auto queue = Open(3);
        // Seven records through a capacity of 3: e0 to e3 are cut, which makes Dropped 4, and e4
        // to e6 stay.
        for (int i = 0; i < 7; ++i) {
            queue->Append("e" + std::to_string(i));
            queue->Flush();  // one commit each: the cut happens after every one
            EXPECT_LE(queue->Count(), 3u);
        }
        EXPECT_EQ(queue->Count(), 3u);
        EXPECT_EQ(queue->Dropped(), 4u);
    }
    // A file written with a larger capacity is cut down at the next append.
    auto queue = Open(2);
    // Opening alone cuts nothing, so the three records are still there. Appending e7 makes four,
    // and a capacity of 2 leaves e6 and e7.
    EXPECT_EQ(queue->Count(), 3u);
    queue->Append("e7");
    EXPECT_EQ(Texts(*queue), (std::vector<std::string>{"e6", "e7"}));
}

TEST_F(EventQueueFile, AnUnreadableFileIsMovedAsideAndTheQueueStartsEmpty) {
    std::ofstream(_path, std::ios::binary) << std::string(5000, '\x7f') << "not a database";
    auto queue = Open();
    EXPECT_TRUE(queue->Persistent());
    EXPECT_EQ(queue->Count(), 0u);
    auto problems = _log.TakeProblems();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().text.find("unreadable"), std::string::npos);
    int aside = 0;
    for (auto& entry : fs::directory_iterator(_dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 1);
    queue->Append("fresh");
    EXPECT_EQ(Texts(*queue), std::vector<std::string>{"fresh"});
}

TEST_F(EventQueueFile, AFolderThatCannotHoldTheFileFallsBackToMemory) {
    auto queue = EventQueue::Open((_dir / "missing" / "events.db").string(), _log, 10);
    EXPECT_FALSE(queue->Persistent());
    queue->Append("kept for the run");
    EXPECT_EQ(Texts(*queue), std::vector<std::string>{"kept for the run"});
    EXPECT_FALSE(_log.TakeProblems().empty());
}

// Appends numbered records forever, reporting each number once it is committed.
[[noreturn]] void AppendForever(const std::string& path, int reportFd) {
    Log log;
    log.SetEchoToStderr(false);
    auto queue = EventQueue::Open(path, log, 1'000'000);
    // Numbering goes on from the records already in the file, so record i reads "event i" across
    // runs. That needs a capacity far above the number written, since a cut would break the match.
    for (int n = static_cast<int>(queue->Count()) + 1;; ++n) {
        queue->Append("event " + std::to_string(n));
        if (n % 3 == 0) {
            queue->Flush();
            // An exit code instead of a death by signal makes the parent's WIFSIGNALED check fail,
            // so an error here does not pass unseen.
            if (!queue->TakeErrors().empty()) _exit(4);
        }
        if (n % 3 == 0 && write(reportFd, &n, sizeof n) != sizeof n) _exit(3);
    }
}

TEST_F(EventQueueFile, AKilledWriterLosesNoAppendedRecordAndDoublesNone) {
    std::mt19937 random(16);
    std::uniform_int_distribution<int> delayUs(500, 30000);
    int reported = 0;
    for (int run = 0; run < 20; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            AppendForever(_path, fds[1]);
        }
        // The parent must close its own write end: while it stays open, the read loop below would
        // wait for more instead of meeting the end of the pipe.
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) reported = n;
        close(fds[0]);

        auto queue = Open(1'000'000);
        ASSERT_TRUE(queue->Persistent());
        ASSERT_TRUE(_log.TakeProblems().empty()) << "run " << run;
        auto texts = Texts(*queue);
        // Everything reported committed is there; at most the three appended since went further.
        ASSERT_GE(texts.size(), static_cast<std::size_t>(reported)) << "run " << run;
        // With 6 reported, the child may have appended 7, 8 and 9 and been killed after the flush
        // but before its report, so 6 to 9 records are right and 10 is not.
        ASSERT_LE(texts.size(), static_cast<std::size_t>(reported) + 3) << "run " << run;
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(texts[i], "event " + std::to_string(i + 1)) << "run " << run;
        // Carries the real count into the next run, where the child may be killed before it
        // reports anything; the earlier records must still be there.
        reported = static_cast<int>(texts.size());
    }
    EXPECT_GT(reported, 40) << "the writer made too little progress to test anything";
}

}  // namespace
}  // namespace pf
