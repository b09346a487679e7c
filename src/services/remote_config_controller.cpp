/*
 * Brings up the remote configuration and holds the catalogue address and the two advert delays
 * read from it. Start launches StartUp, which waits for a network if the service needs one,
 * installs the defaults, fetches once and only then marks the controller initialized. The defaults
 * are in place before the fetch, so a failed fetch still leaves usable values. Other code waits
 * through WaitForInitialization or asks IsInitialized.
 */
#include "services/remote_config_controller.h"

#include <charconv>
#include <ctime>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/url.h"

namespace pf {

// Can be asked at any time: a missing, destroyed or still starting controller all give false.
bool RemoteConfigController::IsInitialized() {
    const RemoteConfigController* c = Instance.Get();
    return c && !c->IsDestroyed() && c->_isInitialized;
}

// Checks once a frame and runs the action without waiting if start-up is already over. A failed
// fetch also ends the wait, so the action may find the defaults.
Task RemoteConfigController::WaitForInitialization(std::function<void()> action) {
    while (!IsInitialized()) co_await NextFrame();
    if (action) action();
}

void RemoteConfigController::Awake() {
    Instance = this;
    _service =
        std::make_unique<RemoteConfigService>(GetEngine().GetHttp(), GetEngine().GetLog(), remoteConfigUrl);
}

void RemoteConfigController::Start() {
    StartTask(StartUp());
}

Task RemoteConfigController::StartUp() {
    Engine& engine = GetEngine();
    Log& log = engine.GetLog();
    HttpClient& http = engine.GetHttp();
    // A service on the disk needs no network: a game whose documents are local starts offline.
    if (HttpClient::NeedsNetwork(remoteConfigUrl))
        while (!http.NetworkReachable()) co_await WaitForSecondsRealtime(NetworkPollSeconds);

    // Shared with the service's task, which fills it in while this coroutine is suspended.
    auto status = std::make_shared<RemoteConfigService::DependencyStatus>();
    co_await _service->CheckAndFixDependencies(status);
    // A failed check is only logged; start-up goes on to the defaults and the fetch either way.
    if (*status == RemoteConfigService::DependencyStatus::Available)
        _service->SetLogLevel(LogLevel::Warning);
    else
        log.Error("Could not resolve all remote configuration dependencies: UnavailableOther");

    _service->SetUserId(engine.GetDevice().UniqueId());
    _service->SetAnalyticsCollectionEnabled(true);
    InitializeConfigDefaultValues();
    co_await FetchComplete(_service->FetchAsync(0));
    // Set whatever the fetch gave, so that waiting code is not held up by a failure.
    _isInitialized = true;
}

void RemoteConfigController::InitializeConfigDefaultValues() {
    // An empty catalogue address stays empty, with no day query added to it.
    std::map<std::string, RemoteConfigService::Value> defaults{
        {PuzzleImagesUrlKey, catalogueUrl.empty() ? std::string() : WithDayQuery(catalogueUrl, Today())},
        {InterstitialDelayKey, DefaultDelay},
        {RewardedDelayKey, DefaultDelay}};
    // Read back before the map is moved into the service below, after which its contents cannot be
    // relied on.
    _puzzleImagesUrl = std::get<std::string>(defaults[PuzzleImagesUrlKey]);
    _interstitialDelay = std::get<int>(defaults[InterstitialDelayKey]);
    _rewardedDelay = std::get<int>(defaults[RewardedDelayKey]);
    _service->SetDefaults(std::move(defaults));
}

Task RemoteConfigController::FetchComplete(std::shared_ptr<RemoteConfigService::FetchTask> fetch) {
    co_await fetch->run;
    Log& log = GetEngine().GetLog();
    if (fetch->cancelled)
        log.Line("Fetch canceled.");
    else if (fetch->faulted)
        log.Line("Fetch encountered an error.");
    else
        log.Line("Fetch completed successfully!");

    const auto info = _service->Info();
    using Status = RemoteConfigService::LastFetchStatus;
    using Reason = RemoteConfigService::FetchFailureReason;
    // The service's status decides what is applied; the flags above only choose a log line. Every
    // outcome but success leaves the defaults standing.
    switch (info.lastFetchStatus) {
        case Status::Success: {
            // Must come before the reads below, which are meant to see the fetched values.
            _service->ActivateFetched();
            log.Line("Remote data loaded and ready (last fetch time " +
                     RemoteConfigService::TimeText(info.fetchTime) + ").");
            // Without a value of its own the service answers with the installed default, which has
            // its day query already.
            if (_service->HasRemoteValue(PuzzleImagesUrlKey)) {
                const std::string url = _service->GetValue(PuzzleImagesUrlKey);
                _puzzleImagesUrl = url.empty() ? std::string() : WithDayQuery(url, Today());
            }
            // A value a web server sent must not make the game read local files.
            _puzzleImagesUrlTrusted =
                !_service->HasRemoteValue(PuzzleImagesUrlKey) || !HttpClient::NeedsNetwork(remoteConfigUrl);
            _interstitialDelay = ParseDelay(InterstitialDelayKey, _service->GetValue(InterstitialDelayKey));
            _rewardedDelay = ParseDelay(RewardedDelayKey, _service->GetValue(RewardedDelayKey));
            break;
        }
        case Status::Failure:
            if (info.lastFetchFailureReason == Reason::Throttled)
                log.Line("Fetch throttled until " + RemoteConfigService::TimeText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == Reason::Error)
                log.Line("Fetch failed for unknown reason");
            break;
        case Status::Pending:
            log.Line("Latest Fetch call still pending.");
            break;
        case Status::None:
            break;
    }
}

// The whole text must be a number: "90" gives 90, while "90s", " 90", an empty text or one too
// large for an int gives the default with a warning. A minus sign is accepted, so "-5" gives -5.
int RemoteConfigController::ParseDelay(const std::string& key, const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && ptr == end && !text.empty()) return value;
    GetEngine().GetLog().Warning("Remote configuration: \"" + key + "\" is not a whole number (\"" + text +
                                 "\"); using " + std::to_string(DefaultDelay));
    return DefaultDelay;
}

// On the 14th the query is "day=14", so the address stays the same within a day and changes with
// the date.
std::string RemoteConfigController::WithDayQuery(const std::string& url, int day) {
    return Url::AddQuery(url, "day=" + std::to_string(day));
}

int RemoteConfigController::LocalDayOfMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_mday;
}

// A function set in today replaces the local calendar day.
int RemoteConfigController::Today() const {
    return today ? today() : LocalDayOfMonth();
}

}  // namespace pf
