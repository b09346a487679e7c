#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/task.h"

namespace pf {

// The game's own small analytics-and-remote-configuration service: the remote values are one
// JSON object of key → text, fetched with one HTTP GET of the remote-configuration address.
// Fetched values take effect only when activated; a key without one reads its default.
class RemoteConfigService {
public:
    enum class DependencyStatus { Available, UnavailableOther };
    enum class LastFetchStatus { None, Success, Failure, Pending };
    enum class FetchFailureReason { None, Throttled, Error };

    struct ConfigInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::None;
        FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
        double throttledEndTime = 0;  // seconds since 1970, UTC
        double fetchTime = 0;         // of the last successful fetch; 0 before
    };
    // What a fetch came to; done once it has ended (cancelled or faulted included).
    struct FetchTask {
        bool done = false;
        bool cancelled = false;
        bool faulted = false;
        std::string error;
        // The request and the reading of its answer, for the fetch's handler to co_await; empty
        // when the fetch ended at once. Stopping the awaiting task cancels the request.
        Task run;
    };
    using Value = std::variant<std::string, int>;

    static constexpr std::size_t MaxDocumentBytes = 1024 * 1024;

    // now: seconds since 1970 (UTC); tests pass their own clock.
    RemoteConfigService(HttpClient& http, Log& log, std::string url, std::function<double()> now = {});
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // Available when the service has an address it can fetch.
    Task CheckAndFixDependencies(std::shared_ptr<DependencyStatus> status);
    void SetLogLevel(LogLevel level) { _logLevel = level; }
    LogLevel GetLogLevel() const { return _logLevel; }

    void SetUserId(std::string id) { _userId = std::move(id); }
    const std::string& UserId() const { return _userId; }
    void SetAnalyticsCollectionEnabled(bool enabled) { _collectionEnabled = enabled; }
    bool AnalyticsCollectionEnabled() const { return _collectionEnabled; }

    void SetDefaults(std::map<std::string, Value> defaults);
    // Asks the server unless a successful fetch is younger than cacheExpirationSeconds (0: always
    // ask). The request goes out once the returned task's run is awaited.
    std::shared_ptr<FetchTask> FetchAsync(double cacheExpirationSeconds);
    void CancelFetch();
    // Makes the fetched values the ones GetValue reads; false when nothing new was fetched.
    bool ActivateFetched();
    ConfigInfo Info() const { return _info; }
    // The activated value, else the default, else empty text.
    std::string GetValue(std::string_view key) const;
    // Whether the key has an activated value from the server (not just its default).
    bool HasRemoteValue(std::string_view key) const { return _active.find(key) != _active.end(); }

    // A time of the info as text ("2026-12-24 10:00:00 UTC").
    static std::string TimeText(double secondsSince1970);
    // Seconds from a Retry-After field (delta seconds or an HTTP date), none when unreadable.
    static std::optional<double> RetryAfterSeconds(std::string_view field, double now);

private:
    // Raw pointers: the task owns this coroutine, and the service outlives both.
    Task Fetch(FetchTask* task);
    void Read(FetchTask* task, const Result<HttpResponse>& r);
    void Finish(FetchTask* task, bool faulted, std::string error);

    HttpClient& _http;
    Log& _log;
    std::string _url;
    std::function<double()> _now;
    LogLevel _logLevel = LogLevel::Line;
    std::string _userId;
    bool _collectionEnabled = false;
    std::map<std::string, std::string, std::less<>> _defaults;
    std::map<std::string, std::string, std::less<>> _fetched;
    std::map<std::string, std::string, std::less<>> _active;
    bool _hasUnactivated = false;
    ConfigInfo _info;
    std::shared_ptr<FetchTask> _pending;
};

}  // namespace pf
