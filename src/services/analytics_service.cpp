#include "services/analytics_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <type_traits>

#include "platform/http_client.h"

namespace pf {

namespace {
using Json = nlohmann::ordered_json;
constexpr const char* JsonLines = "application/x-ndjson";
}  // namespace

AnalyticsService::AnalyticsService(std::unique_ptr<EventQueue> queue, std::string userId,
                                   AnalyticsOptions options)
    : _queue(std::move(queue)), _userId(std::move(userId)), _options(std::move(options)) {
    if (!_options.collectorUrl.empty()) _thread = std::thread([this] { UploadLoop(); });
}

AnalyticsService::~AnalyticsService() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

std::string AnalyticsService::ToRecord(const AnalyticsEvent& event, std::string_view userId, double time) {
    Json parameters = Json::array();
    for (const auto& p : event.parameters) {
        Json item;
        item["name"] = p.name;
        std::visit(
            [&item](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    item["text"] = v;
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    item["int"] = v;
                else
                    item["double"] = v;
            },
            p.value);
        parameters.push_back(std::move(item));
    }
    Json record;
    record["user_id"] = userId;
    record["time"] = time;
    record["name"] = event.name;
    record["parameters"] = std::move(parameters);
    // Replacement characters instead of an exception for text that is not UTF-8.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<AnalyticsEvent> AnalyticsService::FromRecord(std::string_view text) {
    Json record = Json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object() || !record.contains("name") ||
        !record["name"].is_string())
        return std::nullopt;
    AnalyticsEvent event;
    event.name = record["name"].get<std::string>();
    if (auto it = record.find("parameters"); it != record.end() && it->is_array()) {
        for (const Json& item : *it) {
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) return std::nullopt;
            AnalyticsEvent::Parameter p{item["name"].get<std::string>(), std::string()};
            if (auto t = item.find("text"); t != item.end() && t->is_string())
                p.value = t->get<std::string>();
            else if (auto n = item.find("int"); n != item.end() && n->is_number_integer())
                p.value = n->get<std::int64_t>();
            else if (auto d = item.find("double"); d != item.end() && d->is_number())
                p.value = d->get<double>();
            else
                return std::nullopt;
            event.parameters.push_back(std::move(p));
        }
    }
    return event;
}

std::string AnalyticsService::UploadLine(const EventQueue::Record& record) {
    std::string line = "{\"seq\":" + std::to_string(record.id);
    // Records are JSON objects written by ToRecord: "{" and at least one member.
    if (record.text.size() > 2)
        line += "," + record.text.substr(1);
    else
        line += "}";
    return line;
}

void AnalyticsService::Send(const AnalyticsEvent& event) {
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    _queue->Append(ToRecord(event, _userId, now));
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
        messages.swap(_messages);
    }
    for (auto& [level, text] : messages) log.Write(level, text);
    for (auto& error : _queue->TakeErrors())
        log.Error("Analytics: " + error + " (kept in memory, tried again)");
}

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
        if (pause.count() > 0) _wake.wait_for(lock, pause, [this] { return _stop; });
        _wake.wait(lock, [this] { return _stop || (_consent && _queue->Count() > 0); });
        if (_stop) return;
        // A short wait lets the events of one moment travel together.
        _wake.wait_for(lock, _options.gatherTime,
                       [this] { return _stop || _queue->Count() >= _options.batchSize; });
        if (_stop) return;
        lock.unlock();
        pause = UploadBatch(client, retry);
        lock.lock();
    }
}

std::chrono::milliseconds AnalyticsService::UploadBatch(HttpClient& client,
                                                        std::chrono::milliseconds& retry) {
    using namespace std::chrono_literals;
    auto backOff = [this, &retry] {
        retry = retry.count() == 0 ? _options.firstRetry : std::min(retry * 2, _options.longestRetry);
        return retry;
    };

    const auto batch = _queue->Oldest(_options.batchSize);
    if (batch.empty()) return 0ms;
    std::string body;
    std::vector<std::int64_t> ids;
    for (const auto& record : batch) {
        body += UploadLine(record);
        body += '\n';
        ids.push_back(record.id);
    }
    std::optional<Result<HttpResponse>> answer;
    // Only the status is read: a collector's long answer is cut at a few kilobytes.
    HttpRequestOptions request;
    request.maxBodyBytes = MaxAnswerBytes;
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
        if (!removed.ok()) {
            Report(LogLevel::Error, "Analytics: " + removed.error() + " (the batch will be sent again)");
            return backOff();
        }
        _uploaded += removed.value();
        retry = 0ms;
        return 0ms;
    }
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
