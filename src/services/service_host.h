#pragma once

#include <cstdint>
#include <memory>

#include "services/service_settings.h"

namespace pf {

class Engine;
class AnalyticsService;
class GameContext;
class GameObject;
class SceneTree;

// Starts this run's outside services that live beside the scenes rather than on the
// game-master object: the analytics service (its queue in the data directory; in memory, said in
// the log, without one), fed with the consent flag every frame. The run's GameContext holds the
// service and these settings while the host lives. Its end makes the last telemetry upload.
class ServiceHost {
public:
    static constexpr std::size_t QueueCapacity = 10'000;
    static constexpr const char* QueueFile = "analytics.db";

    ServiceHost(Engine& engine, GameContext& context, const ServiceSettings& settings);
    ~ServiceHost();
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    AnalyticsService& Analytics() { return *_analytics; }
    // The services that live on the game-master object: adverts and telemetry.
    static void AddGameMasterServices(SceneTree& tree, GameObject* gameMaster);
    const ServiceSettings& Settings() const { return _settings; }
    // The running context's settings; defaults (said once in its log) without a host.
    static const ServiceSettings& SettingsOf(GameContext* context);

private:
    Engine& _engine;
    GameContext& _context;
    std::unique_ptr<AnalyticsService> _analytics;
    std::uint64_t _frameHook = 0;
    ServiceSettings _settings;
};

}  // namespace pf
