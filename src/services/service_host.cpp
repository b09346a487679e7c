#include "services/service_host.h"

#include "platform/data_dir.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/event_queue.h"
#include "platform/game_object.h"
#include "services/ads_controller.h"
#include "services/analytics_service.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/telemetry_controller.h"
#include "shell/c_utils.h"

namespace pf {

ServiceHost::ServiceHost(Engine& engine, const ServiceSettings& settings) : _engine(engine) {
    _settings = settings;
    HouseAds::SetPredictedEcpm(settings.predictedEcpm);
    std::unique_ptr<EventQueue> queue;
    if (DataDir* dir = engine.GetDataDir())
        queue = EventQueue::Open((dir->Root() / QueueFile).string(), engine.GetLog(), QueueCapacity);
    else
        queue = EventQueue::InMemory(QueueCapacity);
    AnalyticsOptions options;
    options.collectorUrl = settings.analyticsUrl;
    _analytics = std::make_unique<AnalyticsService>(std::move(queue), engine.GetDevice().UniqueId(), options);
    if (!settings.analyticsUrl.empty())
        engine.GetLog().Line("Analytics: events go to " + settings.analyticsUrl +
                             " once the player has consented");
    AnalyticsSink::Install(_analytics.get());
    AnalyticsService* analytics = _analytics.get();
    Log* log = &engine.GetLog();
    _frameHook = engine.earlyUpdate.Add([analytics, log] {
        analytics->SetConsent(CUtils::IsGdprAccepted());
        analytics->Poll(*log);
    });
}

void ServiceHost::AddGameMasterServices(SceneTree&, GameObject* gameMaster) {
    gameMaster->AddComponent<HouseAds>();  // before the controller, which starts it on waking
    gameMaster->AddComponent<AdsController>();
    gameMaster->AddComponent<TelemetryController>();
}

ServiceHost::~ServiceHost() {
    TelemetryController::Quit();
    _engine.earlyUpdate.Remove(_frameHook);
    AnalyticsSink::Install(nullptr);
    _analytics.reset();  // stops its upload thread; what it had not sent stays queued
    _settings = {};
}

}  // namespace pf
