#pragma once

#include <cstdint>
#include <memory>

#include "services/service_settings.h"

namespace pf {

class Engine;
class AnalyticsService;
class GameObject;
class SceneTree;

// Starts this run's outside services that live beside the scenes rather than on the
// game-master object: the analytics service (its queue in the data directory, in memory
// without one), fed with the consent flag every frame. Installed into AnalyticsSink for its
// lifetime. Its end makes the last telemetry upload.
class ServiceHost {
public:
    static constexpr std::size_t QueueCapacity = 10'000;
    static constexpr const char* QueueFile = "analytics.db";

    ServiceHost(Engine& engine, const ServiceSettings& settings);
    ~ServiceHost();
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    AnalyticsService& Analytics() { return *_analytics; }
    // The services that live on the game-master object: adverts and telemetry.
    static void AddGameMasterServices(SceneTree& tree, GameObject* gameMaster);
    static const ServiceSettings& Settings() { return _settings; }

private:
    Engine& _engine;
    std::unique_ptr<AnalyticsService> _analytics;
    std::uint64_t _frameHook = 0;
    // The running host's settings, for the services on the game-master object.
    static inline ServiceSettings _settings;
};

}  // namespace pf
