#pragma once

namespace pf {

class Engine;

// Connects the game's static facades to this run's services, and lets go at the end; the
// desktop's and the page's runs share it.
class GameServices {
public:
    explicit GameServices(Engine& engine);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

private:
    Engine& _engine;
};

}  // namespace pf
