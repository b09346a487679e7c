/*
 * Builds the analytics service on a stored or in-memory event queue and publishes it, with the
 * settings, through the GameContext. A hook on the engine's early update then drives it each
 * frame, while adverts and telemetry are added as components of the game-master object. Those
 * components find their settings through SettingsOf, so the host has to exist before they start,
 * or they get the defaults.
 */
#include "services/service_host.h"

#include <cctype>
#include <string>

#include "platform/data_dir.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/event_queue.h"
#include "platform/game_object.h"
#include "services/ads_controller.h"
#include "services/analytics_service.h"
#include "services/house_ads.h"
#include "services/telemetry_controller.h"
#include "state/game_context.h"
#include "state/stored_flags.h"

namespace pf {

namespace {
bool IsServerAddress(const std::string& url) {
    auto starts = [&url](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}
}  // namespace

ServiceHost::ServiceHost(Engine& engine, GameContext& context, const ServiceSettings& settings)
    : _engine(engine), _context(context), _settings(settings) {
    // Points at the host's own copy, so the caller's settings object need not outlive the
    // constructor.
    _context.serviceSettings = &_settings;
    std::unique_ptr<EventQueue> queue;
    if (DataDir* dir = engine.GetDataDir())
        queue = EventQueue::Open((dir->Root() / QueueFile).string(), engine.GetLog(), QueueCapacity);
    else {
        engine.GetLog().Line("Analytics: no data directory; events are kept in memory for this run");
        queue = EventQueue::InMemory(QueueCapacity);
    }
    AnalyticsOptions options;
    if (!settings.analyticsUrl.empty() && !IsServerAddress(settings.analyticsUrl)) {
        engine.GetLog().Warning("Analytics: the collector address " + settings.analyticsUrl +
                                " is not an http or https address; events stay in the data directory");
    } else if (!settings.analyticsUrl.empty()) {
        options.collectorUrl = settings.analyticsUrl;
        engine.GetLog().Line("Analytics: events go to " + settings.analyticsUrl +
                             " once the player has consented");
    }
    _analytics = std::make_unique<AnalyticsService>(std::move(queue), engine.GetDevice().UniqueId(), options);
    _context.analytics = _analytics.get();
    AnalyticsService* analytics = _analytics.get();
    Log* log = &engine.GetLog();
    _frameHook = engine.earlyUpdate.Add([analytics, log] {
        // Consent is read again before every poll, so a changed answer counts from the next frame
        // without a restart.
        analytics->SetConsent(StoredFlags::IsGdprAccepted());
        analytics->Poll(*log);
    });
}

void ServiceHost::AddGameMasterServices(SceneTree&, GameObject* gameMaster) {
    gameMaster->AddComponent<HouseAds>();  // before the controller, which starts it on waking
    gameMaster->AddComponent<AdsController>();
    gameMaster->AddComponent<TelemetryController>();
}

// The order matters: the frame hook holds a raw pointer to the analytics service and must be
// removed before that is destroyed. The context's pointers are cleared only if they are still this
// host's, so another host's entries survive.
ServiceHost::~ServiceHost() {
    TelemetryController::Quit();
    _engine.earlyUpdate.Remove(_frameHook);
    if (_context.analytics == _analytics.get()) _context.analytics = nullptr;
    if (_context.serviceSettings == &_settings) _context.serviceSettings = nullptr;
    _analytics.reset();  // stops its upload thread; what it had not sent stays queued
}

const ServiceSettings& ServiceHost::SettingsOf(GameContext* context) {
    // Static, because a reference to it is returned. A null context gets these defaults without
    // any report.
    static const ServiceSettings defaults;
    if (context && context->serviceSettings) return *context->serviceSettings;
    if (context) context->ReportMissing("service settings");
    return defaults;
}

}  // namespace pf
