#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_tree.h"
#include "platform/task_scheduler.h"
#include "platform/time.h"
#include "platform/tweens.h"

namespace pf {

struct EngineOptions {
    bool headless = true;
    int width = 1280;
    int height = 720;
    float fixedStep = 0;   // > 0: every frame lasts exactly this long
    std::string dataDir;   // empty: no data directory (tests)
    bool logToStderr = true;
};

// Owns the frame loop and the platform services. One per process run; reached from every
// scene object through GameObject::GetEngine.
//
// A frame: input → early-update hooks (event system) → Start → Update → tweens → tasks →
// LateUpdate → layout hooks → render hooks → end-of-frame tasks → destroys and scene load.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& Options() const { return _options; }
    bool Headless() const { return _options.headless; }

    Log& GetLog() { return _log; }
    Time& GetTime() { return _time; }
    Input& GetInput() { return _input; }
    Camera& MainCamera() { return _camera; }
    TaskScheduler& Tasks() { return _tasks; }
    Tweens& GetTweens() { return _tweens; }
    SceneTree& Tree() { return *_tree; }
    // This frame's quads, filled by the render hooks and drawn after them.
    DrawList& Draws() { return _drawList; }

    // Screen size in pixels (the window's drawable size, or the headless frame size).
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int width, int height);

    // A fresh generator: from the clock, or, once Seed was called, from the seeded sequence.
    Random NewRandom();
    void Seed(std::uint64_t seed) { _seeded.emplace(seed); }

    // Hooks run at fixed points of the frame (see above).
    Event<> earlyUpdate;
    Event<> layout;
    Event<> render;

    void Step();  // one frame
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

private:
    EngineOptions _options;
    Log _log;
    Time _time;
    Input _input;
    Camera _camera;
    TaskScheduler _tasks;
    Tweens _tweens;
    std::unique_ptr<SceneTree> _tree;
    DrawList _drawList;
    std::optional<Random> _seeded;
    int _screenWidth;
    int _screenHeight;
    bool _quitRequested = false;
};

}  // namespace pf
