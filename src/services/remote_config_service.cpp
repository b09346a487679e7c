/*
 * Keeps three maps of text: the defaults, the last fetched document and the activated values.
 * FetchAsync either ends its task at once, after a recent success or during a throttle wait, or
 * gives it a coroutine that requests the address and passes the answer to Read. Read records the
 * outcome in _info and, on success, fills the fetched map, which GetValue cannot see until
 * ActivateFetched copies it. Success, failure and cancellation each set the task's done flag.
 */
#include "services/remote_config_service.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/http_client.h"
#include "platform/http_retry.h"
#include "platform/url.h"
#include "services/remote_config_document.h"

namespace pf {

namespace {

double SystemNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

RemoteConfigService::RemoteConfigService(HttpClient& http, Log& log, std::string url,
                                         std::function<double()> now)
    : _http(http), _log(log), _url(std::move(url)), _now(now ? std::move(now) : SystemNow) {}

// A fetch still in flight is cancelled with its task.
RemoteConfigService::~RemoteConfigService() = default;

// Judges the address by its scheme alone and sends nothing, so Available does not mean that a
// server answers.
Task RemoteConfigService::CheckAndFixDependencies(std::shared_ptr<DependencyStatus> status) {
    const std::string scheme = Url::Scheme(_url);
    *status = scheme == "http" || scheme == "https" || scheme == "file" ? DependencyStatus::Available
                                                                        : DependencyStatus::UnavailableOther;
    co_return;
}

// Replaces the whole set: a key absent from the new map loses its old default. An int 60 is kept
// as "60", since GetValue deals only in text.
void RemoteConfigService::SetDefaults(std::map<std::string, Value> defaults) {
    _defaults.clear();
    for (auto& [key, value] : defaults)
        _defaults[key] = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                            : std::get<std::string>(value);
}

std::shared_ptr<RemoteConfigService::FetchTask> RemoteConfigService::FetchAsync(
    double cacheExpirationSeconds) {
    auto task = std::make_shared<FetchTask>();
    const double now = _now();
    // With a success at 1000 and an expiration of 3600, a call at 2000 ends here with no run to
    // await; one at 4600 asks again, the age no longer being below the limit.
    if (_info.lastFetchStatus == LastFetchStatus::Success && cacheExpirationSeconds > 0 &&
        now - _info.fetchTime < cacheExpirationSeconds) {
        task->done = true;
        return task;
    }
    if (_info.lastFetchFailureReason == FetchFailureReason::Throttled && now < _info.throttledEndTime) {
        Finish(task.get(), true, "throttled until " + TimeText(_info.throttledEndTime));
        _info.lastFetchStatus = LastFetchStatus::Failure;
        return task;
    }
    // An unfinished earlier fetch is cancelled so that its late answer is dropped. This must come
    // before Pending is set below, because CancelFetch writes Failure to the same status.
    if (_pending && !_pending->done) CancelFetch();
    _pending = task;
    _info.lastFetchStatus = LastFetchStatus::Pending;
    // The coroutine gets a raw pointer because the task owns it through run; a shared pointer held
    // inside it would form a cycle and keep both alive.
    task->run = Fetch(task.get());
    return task;
}

Task RemoteConfigService::Fetch(FetchTask* task) {
    // The address is a setting: a file address may be read.
    const Result<HttpResponse> answer =
        co_await _http.Fetch(_url, {MaxDocumentBytes, true, HttpOrigin::Trusted});
    // A later fetch took this one's place; its answer is not this one's to read.
    if (task->cancelled) co_return;
    Read(task, answer);
}

// The failing paths leave _fetched and _active untouched, so values from an earlier success go on
// being served.
void RemoteConfigService::Read(FetchTask* task, const Result<HttpResponse>& r) {
    if (!r.ok()) {
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Error;
        Finish(task, true, r.error());
        return;
    }
    const HttpResponse& response = r.value();
    if (response.status == 429) {
        double wait = 60;
        // Without a readable Retry-After the wait stays 60 seconds: a 429 at 1000 sets the
        // throttle's end to 1060.
        if (auto it = response.headers.find("retry-after"); it != response.headers.end())
            wait = RetryAfterSeconds(it->second, _now()).value_or(wait);
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Throttled;
        _info.throttledEndTime = _now() + wait;
        Finish(task, true, "HTTP status 429");
        return;
    }
    // A status of 0 is let through like 200 to 299; anything else, such as 304 or 404, is a
    // failure.
    if (response.status != 0 && (response.status < 200 || response.status > 299)) {
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Error;
        Finish(task, true, "HTTP status " + std::to_string(response.status));
        return;
    }
    auto doc = RemoteConfigDocument::Read(response.Text(), _url);
    if (!doc) {
        _info.lastFetchStatus = LastFetchStatus::Failure;
        _info.lastFetchFailureReason = FetchFailureReason::Error;
        Finish(task, true, doc.error());
        return;
    }
    for (const std::string& warning : doc.value().warnings) _log.Warning(warning);
    // The new document replaces the previous one whole, so a key it lacks reads its default again
    // once activated.
    _fetched = std::move(doc.value().values);
    _hasUnactivated = true;
    _info.lastFetchStatus = LastFetchStatus::Success;
    _info.lastFetchFailureReason = FetchFailureReason::None;
    _info.fetchTime = _now();
    Finish(task, false, {});
}

void RemoteConfigService::CancelFetch() {
    if (!_pending) return;
    _pending->cancelled = true;
    _pending->done = true;
    _pending.reset();
    _info.lastFetchStatus = LastFetchStatus::Failure;
    _info.lastFetchFailureReason = FetchFailureReason::None;
}

void RemoteConfigService::Finish(FetchTask* task, bool faulted, std::string error) {
    task->faulted = faulted;
    task->error = std::move(error);
    task->done = true;
}

bool RemoteConfigService::ActivateFetched() {
    if (!_hasUnactivated) return false;
    _active = _fetched;
    _hasUnactivated = false;
    return true;
}

std::string RemoteConfigService::GetValue(std::string_view key) const {
    if (auto it = _active.find(key); it != _active.end()) return it->second;
    if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
    return {};
}

std::string RemoteConfigService::TimeText(double secondsSince1970) {
    // The cast drops the fraction: 90.9 gives "1970-01-01 00:01:30 UTC".
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

std::optional<double> RemoteConfigService::RetryAfterSeconds(std::string_view field, double now) {
    return HttpRetry::RetryAfterSeconds(field, now);
}

}  // namespace pf
