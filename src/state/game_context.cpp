#include "state/game_context.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pf {

namespace {
// The live contexts, the latest last: it is the running one, and when it goes the one before it
// runs again (a test's inner context over its fixture's).
std::vector<GameContext*>& Live() {
    static std::vector<GameContext*> live;
    return live;
}
}  // namespace

GameContext::GameContext(PrefStore& prefs, Engine* engine) : _prefs(prefs), _engine(engine) {
    if (_engine) _engine->SetContext(this);
    Live().push_back(this);
}

GameContext::GameContext(Engine& engine) : GameContext(engine.GetPrefStore(), &engine) {}

GameContext::~GameContext() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (_engine && _engine->Context() == this) {
        // The engine's earlier context, if one is still alive, serves it again.
        GameContext* earlier = nullptr;
        for (GameContext* context : live)
            if (context->_engine == _engine) earlier = context;
        _engine->SetContext(earlier);
    }
}

GameContext* GameContext::Running() {
    return Live().empty() ? nullptr : Live().back();
}

GameContext& GameContext::Require(std::string_view who) {
    GameContext* running = Running();
    if (!running) throw std::logic_error(std::string(who) + " needs a GameContext and none was made");
    return *running;
}

void GameContext::ReportMissing(std::string_view service) {
    if (!_reported.emplace(service).second) return;
    const std::string text = "This run has no " + std::string(service) + "; nothing is done with it";
    if (_engine)
        _engine->GetLog().Error(text);
    else
        std::cerr << "pieceful: " << text << '\n';
}

}  // namespace pf
