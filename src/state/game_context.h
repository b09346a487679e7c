#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace pf {

class Engine;
class PrefStore;
class PackWrapper;
class BoardEvents;
class AnalyticsService;
class AdPacing;
class HouseAdView;
struct ServiceSettings;

// This run's services, in one place: made by the run's owner (the game's start-up, a test's
// fixture), held by its engine for components and reached by the static facades as the running
// context while it lives. The owner keeps the services alive at least as long as the context.
// A service left empty is one this run does not have: whoever needs it says so by name.
class GameContext {
public:
    GameContext(PrefStore& prefs, Engine* engine);
    explicit GameContext(Engine& engine);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The context of the running game, or none: the latest made that is still alive.
    static GameContext* Running();
    // The running context; without one a logic error naming who needed it.
    static GameContext& Require(std::string_view who);

    PrefStore& Prefs() { return _prefs; }
    Engine* GetEngine() { return _engine; }
    // Logs an error, once per service, that this run has no such service; the caller then does
    // nothing.
    void ReportMissing(std::string_view service);

    // The loaded catalogue's pack list (none while none is loaded).
    std::function<const PackWrapper*()> packList;
    BoardEvents* boardEvents = nullptr;
    AnalyticsService* analytics = nullptr;
    const AdPacing* adPacing = nullptr;
    HouseAdView* houseAdView = nullptr;
    const ServiceSettings* serviceSettings = nullptr;

private:
    PrefStore& _prefs;
    Engine* _engine;
    std::set<std::string, std::less<>> _reported;
};

}  // namespace pf
