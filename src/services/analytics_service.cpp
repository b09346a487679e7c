/*
 * Queues analytics events on the caller's thread and uploads them from a second one. Send appends
 * a row and wakes UploadLoop, which waits for consent and rows, then has UploadBatch post the
 * oldest rows and remove them once the collector has accepted or refused them. One mutex guards
 * the stop flag, the consent and the pending log messages, and UploadLoop releases it while a
 * batch is under way. Messages from the upload thread reach the log when Poll is called.
 */
#include "services/analytics_service.h"

#include <algorithm>

#include "platform/http_client.h"
#include "services/analytics_record.h"

namespace pf {

namespace {
constexpr const char* JsonLines = "application/x-ndjson";
}  // namespace

AnalyticsService::AnalyticsService(std::unique_ptr<EventQueue> queue, std::string userId,
                                   AnalyticsOptions options)
    : _queue(std::move(queue)), _userId(std::move(userId)), _options(std::move(options)) {
    // Without a collector address no thread starts, so rows stay queued, Send has nobody to wake
    // and the destructor nothing to join.
    if (!_options.collectorUrl.empty()) _thread = std::thread([this] { UploadLoop(); });
}

AnalyticsService::~AnalyticsService() {
    {
        // Set under the lock, or the thread could test its condition, miss the change and sleep
        // through the notify.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void AnalyticsService::Send(const AnalyticsEvent& event) {
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The row must be in the queue before the wake, because the upload thread's wait conditions
    // read the queue's count.
    _queue->Append(AnalyticsRecord::Write(event, _userId, now));
    if (_thread.joinable()) {
        { std::lock_guard lock(_mutex); }  // the upload thread is waiting or will see the new count
        _wake.notify_all();
    }
}

void AnalyticsService::SetConsent(bool given) {
    {
        std::lock_guard lock(_mutex);
        if (_consent == given) return;
        _consent = given;
    }
    _wake.notify_all();
}

void AnalyticsService::Poll(Log& log) {
    std::vector<std::pair<LogLevel, std::string>> messages;
    {
        std::lock_guard lock(_mutex);
        // Swapped out so that the log is written without the lock, which the upload thread needs
        // for Report.
        messages.swap(_messages);
    }
    for (auto& [level, text] : messages) log.Write(level, text);
    for (auto& error : _queue->TakeErrors())
        log.Error("Analytics: " + error + " (kept in memory, tried again)");
}

// Takes the mutex itself, so the caller must not hold it.
void AnalyticsService::Report(LogLevel level, std::string text) {
    std::lock_guard lock(_mutex);
    _messages.emplace_back(level, std::move(text));
}

void AnalyticsService::UploadLoop() {
    HttpClient client;
    std::chrono::milliseconds retry{0};
    std::chrono::milliseconds pause{0};
    std::unique_lock lock(_mutex);
    for (;;) {
        // Only stopping ends a retry pause early; new events and consent changes wake the thread,
        // but it goes back to waiting.
        if (pause.count() > 0) _wake.wait_for(lock, pause, [this] { return _stop; });
        _wake.wait(lock, [this] { return _stop || (_consent && _queue->Count() > 0); });
        if (_stop) return;
        // A short wait lets the events of one moment travel together.
        _wake.wait_for(lock, _options.gatherTime,
                       [this] { return _stop || _queue->Count() >= _options.batchSize; });
        if (_stop) return;
        // UploadBatch takes this mutex for its stop checks and reports, and Send and Poll would
        // otherwise block for a whole request.
        lock.unlock();
        pause = UploadBatch(client, retry);
        lock.lock();
    }
}

std::chrono::milliseconds AnalyticsService::UploadBatch(HttpClient& client,
                                                        std::chrono::milliseconds& retry) {
    using namespace std::chrono_literals;
    // With the default options the pauses run 2 s, 4 s, 8 s and so on to 256 s, then stay at 300
    // s. The caller owns retry, so failures in a row keep growing it.
    auto backOff = [this, &retry] {
        retry = retry.count() == 0 ? _options.firstRetry : std::min(retry * 2, _options.longestRetry);
        return retry;
    };

    const auto batch = _queue->Oldest(_options.batchSize);
    if (batch.empty()) return 0ms;
    std::string body;
    std::vector<std::int64_t> ids;
    std::vector<std::int64_t> damaged;
    for (const auto& record : batch) {
        // One damaged row would make the collector refuse, and so drop, the whole batch.
        auto line = AnalyticsRecord::UploadLine(record);
        if (!line) {
            damaged.push_back(record.id);
            continue;
        }
        body += *line;
        body += '\n';
        ids.push_back(record.id);
    }
    if (!damaged.empty()) {
        auto removed = _queue->Remove(damaged);
        Report(LogLevel::Warning, "Analytics: " + std::to_string(damaged.size()) +
                                      " queued events are not JSON objects; dropped them");
        if (!removed.ok()) Report(LogLevel::Error, "Analytics: " + removed.error());
        // Nothing is left to post, so no request is made and no attempt is counted.
        if (ids.empty()) return 0ms;
    }
    std::optional<Result<HttpResponse>> answer;
    // Only the status is read: a collector's long answer is cut at a few kilobytes.
    HttpRequestOptions request;
    request.maxBodyBytes = MaxAnswerBytes;
    // The callback writes to this function's own answer, so the stop path below cancels the post
    // before it returns.
    auto sent = client.Post(
        _options.collectorUrl, std::move(body), JsonLines,
        [&answer](Result<HttpResponse> r) { answer.emplace(std::move(r)); }, request);
    while (!answer) {
        {
            std::lock_guard lock(_mutex);
            if (_stop) {
                client.Cancel(sent);  // the batch stays queued for the next run
                return 0ms;
            }
        }
        std::this_thread::sleep_for(5ms);
        client.Poll();
    }
    ++_attempts;
    if (!answer->ok()) {
        auto wait = backOff();
        Report(LogLevel::Warning, "Analytics upload failed: " + answer->error() + "; retrying in " +
                                      std::to_string(wait.count()) + " ms");
        return wait;
    }
    const int status = answer->value().status;
    if (status >= 200 && status <= 299) {
        auto removed = _queue->Remove(ids);
        // The rows are still queued although the collector has them, so this backs off like a
        // failed upload.
        if (!removed.ok()) {
            Report(LogLevel::Error, "Analytics: " + removed.error() + " (the batch will be sent again)");
            return backOff();
        }
        _uploaded += removed.value();
        retry = 0ms;
        return 0ms;
    }
    // A 400 is dropped here, while 429 and 503 fall through to the retry below.
    if (status >= 400 && status <= 499 && status != 429) {
        // The collector will never take these; keeping them would block everything behind.
        auto removed = _queue->Remove(ids);
        Report(LogLevel::Warning, "Analytics collector refused " + std::to_string(ids.size()) +
                                      " events with HTTP status " + std::to_string(status) +
                                      "; dropped them");
        if (!removed.ok()) Report(LogLevel::Error, "Analytics: " + removed.error());
        retry = 0ms;
        return 0ms;
    }
    auto wait = backOff();
    Report(LogLevel::Warning, "Analytics collector answered HTTP status " + std::to_string(status) +
                                  "; retrying in " + std::to_string(wait.count()) + " ms");
    return wait;
}

}  // namespace pf
