#include "state/game_context.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/engine.h"

namespace pf {

namespace {
// A weak reach, like a scene service's live instance: claimed by the context that is made,
// given back by it alone.
GameContext* gRunning = nullptr;
}  // namespace

GameContext::GameContext(PrefStore& prefs, Engine* engine) : _prefs(prefs), _engine(engine) {
    if (_engine) _engine->SetContext(this);
    gRunning = this;
}

GameContext::GameContext(Engine& engine) : GameContext(engine.GetPrefStore(), &engine) {}

GameContext::~GameContext() {
    if (_engine && _engine->Context() == this) _engine->SetContext(nullptr);
    if (gRunning == this) gRunning = nullptr;
}

GameContext* GameContext::Running() {
    return gRunning;
}

GameContext& GameContext::Require(std::string_view who) {
    if (!gRunning) throw std::logic_error(std::string(who) + " needs a GameContext and none was made");
    return *gRunning;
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
