/*
 * Runs the upload service against loopback collectors and a real queue file, checking what
 * arrives, what stays queued and what is logged. An event goes from Send into the queue at _path,
 * then in batches to the collector, and leaves the queue once it is accepted, refused or found
 * unreadable. Since the queue is a file, tests end one service and start another on the same path
 * to play successive runs. Uploading goes on beside the test, so results are awaited through the
 * collector or with Until, which also polls the service's log lines.
 */
#include "services/analytics_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "services/analytics_record.h"
#include "services/collector_server.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::CollectorServer;
using Mode = CollectorServer::Mode;

// Name and parameter both carry n, so a record read back can be compared whole with Numbered(n),
// and a lost or swapped event shows.
AnalyticsEvent Numbered(int n) {
    return {"event_" + std::to_string(n), {{"n", std::int64_t{n}}}};
}

class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _folder.Path();
        _path = (_dir / "analytics.db").string();
        _log.SetEchoToStderr(false);
    }

    // Small batches and short pauses keep the tests quick. The retry pause starts at 20 ms,
    // doubles to 40 and 80, and stays there.
    AnalyticsOptions Options(const std::string& url) {
        AnalyticsOptions o;
        o.collectorUrl = url;
        o.batchSize = 4;
        o.firstRetry = 20ms;
        o.longestRetry = 80ms;
        o.gatherTime = 5ms;
        return o;
    }
    // Opens the queue at _path again on each call, so events left by an earlier service are found.
    // The service takes the queue over; tests that read the file themselves do so after that
    // service is gone.
    std::unique_ptr<AnalyticsService> Start(const std::string& url, bool consent = true) {
        auto service = std::make_unique<AnalyticsService>(EventQueue::Open(_path, _log, 10000), "device-1",
                                                          Options(url));
        service->SetConsent(consent);
        return service;
    }
    // Polls the service's log lines like the frame loop until pred holds (or 15 s pass).
    template <class Pred>
    bool Until(AnalyticsService& service, Pred pred) {
        for (auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;) {
            service.Poll(_log);
            if (pred()) return true;
            std::this_thread::sleep_for(2ms);
        }
        // A timeout is reported, not asserted, so callers must check the result.
        return false;
    }
    // Takes the problems out of the log, so a test that looks for several phrases keeps the
    // returned text instead of calling this again.
    std::string LoggedText() {
        std::string all;
        for (auto& e : _log.TakeProblems()) all += e.text + "\n";
        return all;
    }

    test::TempFolder _folder{"pieceful_analytics"};
    fs::path _dir;
    std::string _path;
    // Shared by the queues and Poll calls of one test, so problems from successive runs gather
    // here until taken.
    Log _log;
};

TEST_F(AnalyticsServiceTest, TheCollectorReceivesEveryEventOnceAsJsonLinesWithItsParameters) {
    CollectorServer collector;
    auto service = Start(collector.Url());
    service->Send(
        {"puzzle_started",
         {{"categoryName", std::string("Nature")}, {"time_spent", std::int64_t{-42}}, {"ecpm", 1.25}}});
    // With the event above this makes ten, which at four to a batch need at least three uploads
    // (4, 4 and 2).
    for (int i = 1; i <= 9; ++i) service->Send(Numbered(i));
    ASSERT_TRUE(collector.WaitForAccepted(10));
    // The collector accepts a batch before the service can have handled the reply, so the emptied
    // queue needs a wait of its own.
    ASSERT_TRUE(Until(*service, [&] { return service->Queue().Count() == 0; }));
    auto lines = collector.Accepted();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(collector.ContentType(), "application/x-ndjson");
    EXPECT_GE(collector.Batches(), 3);  // batches of at most 4
    const auto& first = lines[0];
    EXPECT_EQ(first["name"], "puzzle_started");
    EXPECT_EQ(first["user_id"], "device-1");
    EXPECT_TRUE(first["time"].is_number());
    ASSERT_EQ(first["parameters"].size(), 3u);
    EXPECT_EQ(first["parameters"][0], (nlohmann::json{{"name", "categoryName"}, {"text", "Nature"}}));
    EXPECT_EQ(first["parameters"][1], (nlohmann::json{{"name", "time_spent"}, {"int", -42}}));
    EXPECT_EQ(first["parameters"][2], (nlohmann::json{{"name", "ecpm"}, {"double", 1.25}}));
    std::set<long long> seqs;
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i]["name"], "event_" + std::to_string(i));
    for (auto& line : lines) seqs.insert(line["seq"].get<long long>());
    // The set keeps distinct ids, so ten left from ten lines means no id was used twice.
    EXPECT_EQ(seqs.size(), 10u);
    EXPECT_EQ(service->Uploaded(), 10u);
}

TEST_F(AnalyticsServiceTest, NothingLeavesBeforeConsentAndEverythingWaitingGoesAfter) {
    CollectorServer collector;
    auto service = Start(collector.Url(), false);
    for (int i = 1; i <= 6; ++i) service->Send(Numbered(i));
    // Long against the 5 ms gather time, so an upload that ignored consent would have reached the
    // collector by now.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector.Requests(), 0);
    EXPECT_EQ(service->Queue().Count(), 6u);
    service->SetConsent(true);
    ASSERT_TRUE(collector.WaitForAccepted(6));
    EXPECT_TRUE(Until(*service, [&] { return service->Uploaded() == 6; }));
}

TEST_F(AnalyticsServiceTest, WithoutACollectorEventsStayInTheQueueAcrossRuns) {
    {
        auto service = Start("");
        for (int i = 1; i <= 3; ++i) service->Send(Numbered(i));
    }
    auto service = Start("");
    // Asks for more than the three expected rows, so a surplus would show in the size instead of
    // being cut off.
    auto records = service->Queue().Oldest(10);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(AnalyticsRecord::Read(records[2].text), Numbered(3));
}

TEST_F(AnalyticsServiceTest, ARefusedBatchIsDroppedWithALogLine) {
    CollectorServer collector;
    collector.SetMode(Mode::Refuse);
    auto service = Start(collector.Url());
    for (int i = 1; i <= 3; ++i) service->Send(Numbered(i));
    // A refusal is final: the queue empties although nothing was uploaded, so a bad batch cannot
    // hold up later events.
    ASSERT_TRUE(Until(*service, [&] { return service->Queue().Count() == 0; }));
    // Until polls before it tests the queue, which may empty between the two steps. This extra
    // Poll picks up a line written in that gap.
    service->Poll(_log);
    std::string logged = LoggedText();
    // The three may go out in more than one batch; every one is refused and dropped, with a line.
    int refused = 0;
    const std::string tail = " events with HTTP status 400; dropped them";
    // Adds up the counts of all refusal lines: batches of 2 and 1 give "refused 2 events" and
    // "refused 1 events", together 3. The word and its space are 8 characters long, so the digits
    // start at at + 8. A match without digits or with another tail is skipped.
    for (std::size_t at = logged.find("refused "); at != std::string::npos;
         at = logged.find("refused ", at + 1)) {
        const std::size_t digits = at + 8;
        const std::size_t end = logged.find_first_not_of("0123456789", digits);
        if (end != digits && end != std::string::npos && logged.compare(end, tail.size(), tail) == 0)
            refused += std::stoi(logged.substr(digits, end - digits));
    }
    EXPECT_EQ(refused, 3) << logged;
    EXPECT_EQ(service->Uploaded(), 0u);
    // Once the collector accepts again, event_4 is the first line it takes, which shows that none
    // of the three refused events came back.
    collector.SetMode(Mode::Accept);
    service->Send(Numbered(4));
    ASSERT_TRUE(collector.WaitForAccepted(1));
    EXPECT_EQ(collector.Accepted()[0]["name"], "event_4");
}

TEST_F(AnalyticsServiceTest, ThrottlingIsRetriedWithGrowingPausesUntilAccepted) {
    CollectorServer collector;
    collector.SetMode(Mode::Throttle);
    auto service = Start(collector.Url());
    for (int i = 1; i <= 3; ++i) service->Send(Numbered(i));
    // The fourth request follows pauses of 20, 40 and 80 ms, so the doubling up to the limit in
    // Options can be read from the log.
    ASSERT_TRUE(collector.WaitForRequests(4));
    EXPECT_EQ(service->Queue().Count(), 3u);  // nothing lost while throttled
    service->Poll(_log);
    std::string logged = LoggedText();
    EXPECT_NE(logged.find("HTTP status 429; retrying in 20 ms"), std::string::npos) << logged;
    EXPECT_NE(logged.find("retrying in 40 ms"), std::string::npos) << logged;
    EXPECT_NE(logged.find("retrying in 80 ms"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("retrying in 160 ms"), std::string::npos) << "the pause grows past its limit";
    collector.SetMode(Mode::Accept);
    ASSERT_TRUE(collector.WaitForAccepted(3));
    EXPECT_TRUE(Until(*service, [&] { return service->Queue().Count() == 0; }));
    EXPECT_EQ(collector.Accepted().size(), 3u);
}

// Takes a connection, reads a little of the upload and hangs up: a collector going away.
class HangingUpServer {
public:
    // The address is zeroed, so the port is 0 and the system picks a free one; getsockname reads
    // it back in network byte order. The thread starts after listen, so its first accept works on
    // a listening socket.
    HangingUpServer() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
        listen(_fd, 8);
        _thread = std::thread([this] {
            for (;;) {
                int client = accept(_fd, nullptr, nullptr);
                // accept fails once the destructor has shut the socket down, and this is the
                // loop's way out.
                if (client < 0) return;
                char buffer[64];
                // Counts a connection when some bytes of the upload have come, then closes it
                // without a reply, so the client has no answer to take for acceptance.
                if (read(client, buffer, sizeof buffer) > 0) ++_hungUp;
                close(client);
            }
        });
    }
    ~HangingUpServer() {
        // On Linux this wakes the thread blocked in accept. Closing alone need not do so, and join
        // would then wait for ever.
        shutdown(_fd, SHUT_RDWR);
        close(_fd);
        _thread.join();
    }
    int Port() const { return _port; }
    int HungUp() const { return _hungUp; }

private:
    int _fd = -1;
    int _port = 0;
    // Raised by the accepting thread while the test's thread reads it, hence atomic.
    std::atomic<int> _hungUp{0};
    std::thread _thread;
};

TEST_F(AnalyticsServiceTest, ACollectorGoingAwayMidUploadLosesNothing) {
    HangingUpServer hangingUp;
    const std::string url = "http://127.0.0.1:" + std::to_string(hangingUp.Port()) + "/events";
    {
        auto service = Start(url);
        for (int i = 1; i <= 5; ++i) service->Send(Numbered(i));
        // A second hang-up shows that the service tried again after the first failure, and even
        // then the five rows must still be queued.
        ASSERT_TRUE(Until(*service, [&] { return hangingUp.HungUp() >= 2; }));
        EXPECT_EQ(service->Queue().Count(), 5u);
        EXPECT_EQ(service->Uploaded(), 0u);
        service->Poll(_log);
        EXPECT_NE(LoggedText().find("Analytics upload failed"), std::string::npos);
    }
    // The next run finds them all and hands them to a collector that answers.
    CollectorServer collector;
    auto service = Start(collector.Url());
    ASSERT_TRUE(collector.WaitForAccepted(5));
    ASSERT_TRUE(Until(*service, [&] { return service->Queue().Count() == 0; }));
    EXPECT_EQ(collector.Accepted().size(), 5u);
}

TEST_F(AnalyticsServiceTest, StoppingDuringAStalledUploadIsPromptAndKeepsTheBatch) {
    CollectorServer collector;
    collector.SetMode(Mode::Stall);
    auto service = Start(collector.Url());
    for (int i = 1; i <= 2; ++i) service->Send(Numbered(i));
    ASSERT_TRUE(collector.WaitForRequests(1));
    auto before = std::chrono::steady_clock::now();
    // The request is already under way here. The destructor has to abandon it instead of waiting
    // for an answer, and both rows must still be in the file afterwards.
    service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_EQ(EventQueue::Open(_path, _log, 100)->Count(), 2u);
}

TEST_F(AnalyticsServiceTest, KilledMidUploadTheQueueKeepsEveryEventOnceAndTheNextRunDeliversThem) {
    constexpr int Events = 150;
    {
        CollectorServer stalling;
        stalling.SetMode(Mode::Stall);
        // A program of its own: a forked copy of this threaded process can hang in the
        // sanitizers' allocator.
        const std::string program = std::string(PIECEFUL_TEST_BIN_DIR) + "/upload_until_killed";
        const std::string url = stalling.Url();
        const std::string count = std::to_string(Events);
        // The arguments are the queue file, the collector's address and the number of events,
        // closed by the null that the call requires. The vector only points into the strings
        // above, so they must stay alive until the spawn returns. The casts are there because the
        // C signature takes non-const pointers.
        std::vector<char*> argv{const_cast<char*>(program.c_str()), _path.data(),
                                const_cast<char*>(url.c_str()), const_cast<char*>(count.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0) << program;
        // Killing before the first request would only test a queue being filled, not one with an
        // upload in progress.
        ASSERT_TRUE(stalling.WaitForRequests(1)) << "the child never started uploading";
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it is gone before the queue file is opened below. The
        // signal check rules out that it had ended by itself.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    {
        auto queue = EventQueue::Open(_path, _log, 10000);
        // The limit lies well above 150, so repeated rows would raise the count instead of being
        // cut off.
        auto records = queue->Oldest(1000);
        ASSERT_EQ(records.size(), static_cast<std::size_t>(Events));
        for (int i = 0; i < Events; ++i)
            ASSERT_EQ(AnalyticsRecord::Read(records[static_cast<std::size_t>(i)].text), Numbered(i + 1));
        EXPECT_TRUE(_log.TakeProblems().empty());
    }
    CollectorServer collector;
    auto service = Start(collector.Url());
    ASSERT_TRUE(collector.WaitForAccepted(Events));
    ASSERT_TRUE(Until(*service, [&] { return service->Queue().Count() == 0; }));
    std::set<std::string> names;
    for (auto& line : collector.Accepted()) names.insert(line["name"].get<std::string>());
    EXPECT_EQ(collector.Accepted().size(), static_cast<std::size_t>(Events));
    // Count and distinct names are checked together: the count alone would miss a lost event made
    // up for by a repeated one.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(Events));
}

TEST_F(AnalyticsServiceTest, ADamagedRowIsDroppedAloneAndTheEventsAroundItAreDelivered) {
    {
        auto queue = EventQueue::Open(_path, _log, 10000);
        // Rows are appended directly because Send takes an event and could not store a broken
        // text. The scope closes this queue before the service opens the file.
        queue->Append(AnalyticsRecord::Write(Numbered(1), "device-1", 1));
        queue->Append("{\"name\":\"event_2\",\"parame");
        queue->Append(AnalyticsRecord::Write(Numbered(3), "device-1", 3));
    }
    CollectorServer collector;
    auto service = Start(collector.Url());
    ASSERT_TRUE(collector.WaitForAccepted(2));
    ASSERT_TRUE(Until(*service, [&] { return service->Queue().Count() == 0; }));
    auto lines = collector.Accepted();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "event_1");
    EXPECT_EQ(lines[1]["name"], "event_3");
    EXPECT_NE(LoggedText().find("1 queued events are not JSON objects; dropped them"), std::string::npos);
}

struct UploadLineCase {
    const char* name;
    const char* row;
    const char* line;  // nullptr: the row is not sent
};

class AnalyticsUploadLine : public ::testing::TestWithParam<UploadLineCase> {};

TEST_P(AnalyticsUploadLine, IsTheRowsObjectWithItsQueueIdOrNothing) {
    // The 7 is the row's queue id, which the expected lines carry as seq.
    auto line = AnalyticsRecord::UploadLine({7, GetParam().row});
    if (!GetParam().line) {
        EXPECT_FALSE(line.has_value()) << *line;
        return;
    }
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, GetParam().line);
}

// Sent lines begin with seq, lose a leading space, and have a stored seq replaced by the queue id,
// so "a" becomes 7. Cut-off text, an array and an empty row give no line.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnalyticsUploadLine,
    ::testing::Values(
        UploadLineCase{"Record", R"({"name":"x","time":1.5})", R"({"seq":7,"name":"x","time":1.5})"},
        UploadLineCase{"EmptyObject", "{}", R"({"seq":7})"},
        UploadLineCase{"LeadingSpace", R"( {"name":"x"})", R"({"seq":7,"name":"x"})"},
        UploadLineCase{"ItsOwnSeqReplaced", R"({"seq":"a","name":"x"})", R"({"seq":7,"name":"x"})"},
        UploadLineCase{"Truncated", R"({"name":"x","par)", nullptr},
        UploadLineCase{"NotAnObject", "[1]", nullptr}, UploadLineCase{"Empty", "", nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(AnalyticsRecord, ReadsBackWhatItWroteAndRefusesBrokenRecords) {
    // The values strain the format: quotes and a line break need escaping, 1 << 40 does not fit in
    // 32 bits, and -0.5 has an exact binary form, so comparing for equality is sound.
    AnalyticsEvent event{"x", {{"t", std::string("a \"b\"\n")}, {"i", std::int64_t{1} << 40}, {"d", -0.5}}};
    EXPECT_EQ(AnalyticsRecord::Read(AnalyticsRecord::Write(event, "u", 1.5)), event);
    // In order: no text, an unclosed object, an array, a name that is a number, and a parameter
    // without a value. A record is refused as a whole, not read in part.
    for (const char* broken :
         {"", "{", "[]", "{\"name\":3}", "{\"name\":\"x\",\"parameters\":[{\"name\":\"a\"}]}"})
        EXPECT_FALSE(AnalyticsRecord::Read(broken).has_value()) << broken;
}

}  // namespace
}  // namespace pf
