#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/event_queue.h"
#include "platform/log.h"
#include "services/analytics_event.h"

namespace pf {

struct AnalyticsOptions {
    std::string collectorUrl;  // empty: events stay in the queue
    std::size_t batchSize = 200;
    std::chrono::milliseconds firstRetry{2'000};
    std::chrono::milliseconds longestRetry{300'000};
    // How long a batch may wait for more events before it goes.
    std::chrono::milliseconds gatherTime{1'000};
};

// The game's analytics service. Every event is written to the durable queue at once, on the
// calling thread; a thread of its own uploads the oldest events in batches as JSON lines to the
// collector, once the player has consented, and removes what the collector accepted. A refused
// batch (4xx other than 429) is dropped with a log line; anything else is retried after a pause
// that doubles up to longestRetry. Stopping (or a kill) mid-upload leaves the batch queued, so
// it goes again; its lines carry their queue id ("seq") for the collector to recognise them.
class HttpClient;

class AnalyticsService {
public:
    // The collector's answer is read for its status only; a longer body is cut at this.
    static constexpr std::size_t MaxAnswerBytes = 16 * 1024;

    AnalyticsService(std::unique_ptr<EventQueue> queue, std::string userId, AnalyticsOptions options);
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Main thread; never waits for the disk or the network. Failures are logged at the next Poll.
    void Send(const AnalyticsEvent& event);
    // Uploads wait until this is true.
    void SetConsent(bool given);
    // Main thread, once a frame: hands the upload thread's log lines to log.
    void Poll(Log& log);

    EventQueue& Queue() { return *_queue; }
    // Events the collector accepted since the start.
    std::size_t Uploaded() const { return _uploaded; }
    // Finished upload attempts (accepted, refused or failed).
    std::size_t Attempts() const { return _attempts; }
    const std::string& UserId() const { return _userId; }
    // The last queue id AnalyticsSink::Take handed out.
    std::int64_t& TakenId() { return _takenId; }

private:
    void UploadLoop();
    // One attempt; the pause before the next one.
    std::chrono::milliseconds UploadBatch(HttpClient& client, std::chrono::milliseconds& retry);
    void Report(LogLevel level, std::string text);

    std::unique_ptr<EventQueue> _queue;
    std::int64_t _takenId = 0;
    std::string _userId;
    AnalyticsOptions _options;
    std::atomic<std::size_t> _uploaded{0};
    std::atomic<std::size_t> _attempts{0};
    std::string _sendError;  // main thread: the last failure reported, to report once

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    bool _consent = false;
    std::vector<std::pair<LogLevel, std::string>> _messages;
    std::thread _thread;
};

}  // namespace pf
