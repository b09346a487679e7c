#pragma once

#include "services/remote_ad_pacing.h"
#include "services/service_host.h"
#include "shell/house_ad_look.h"
#include "shell/shell_board_events.h"
#include "state/game_context.h"

namespace pf {

class Engine;
class PrefStore;
struct ServiceSettings;

// This run's services and the GameContext that holds them, made over the engine and let go at
// the end; the desktop's and the page's runs share it.
class GameServices {
public:
    GameServices(Engine& engine, const ServiceSettings& settings);
    // Over another store than the engine's (a test's own).
    GameServices(Engine& engine, PrefStore& prefs, const ServiceSettings& settings);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    GameContext& Context() { return _context; }
    ServiceHost& Outside() { return _outside; }

private:
    Engine& _engine;
    GameContext _context;
    ShellBoardEvents _boardEvents;
    RemoteAdPacing _adPacing;
    HouseAdLook _adLook;
    ServiceHost _outside;
};

}  // namespace pf
