#include "platform/engine.h"

namespace pf {

Engine::Engine(EngineOptions options)
    : _options(std::move(options)),
      _tasks(_time),
      _tweens(_time),
      _screenWidth(_options.width),
      _screenHeight(_options.height) {
    _log.SetEchoToStderr(_options.logToStderr);
    if (_options.fixedStep > 0) _time.SetFixedStep(_options.fixedStep);
    _tree = std::make_unique<SceneTree>(*this);
}

Engine::~Engine() {
    _tasks.StopAll();
    _tree.reset();
}

void Engine::SetScreenSize(int width, int height) {
    _screenWidth = width;
    _screenHeight = height;
}

Random Engine::NewRandom() {
    if (_seeded) return Random(_seeded->Next());
    return Random::FromClock();
}

void Engine::Step() {
    _time.BeginFrame();
    _input.BeginFrame();
    if (_input.QuitRequested()) _quitRequested = true;
    int w = 0, h = 0;
    if (_input.Resized(w, h)) SetScreenSize(w, h);
    earlyUpdate.Invoke();
    _tree->RunStarts();
    _tree->RunUpdates();
    _tweens.Step();
    _tasks.ResumeWaiting();
    _tree->RunLateUpdates();
    layout.Invoke();
    _drawList.Clear();
    render.Invoke();
    _tasks.ResumeEndOfFrame();
    _tree->EndFrame();
}

}  // namespace pf
