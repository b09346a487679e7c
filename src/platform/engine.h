#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/damage_tracker.h"
#include "platform/draw_list.h"
#include "platform/event.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/scene_tree.h"
#include "platform/task_scheduler.h"
#include "platform/time.h"
#include "platform/tweens.h"

namespace pf {

class BackgroundWork;
class Window;
class PrefStore;
class HttpClient;
class DataDir;
class Device;
class GameContext;

// headless: no window and no sound device; frames are drawn in memory (a software renderer of
// width × height) and sounds are recorded. Otherwise a window of width × height points.
struct EngineOptions {
    bool headless = true;
    int width = 1280;
    int height = 720;
    float fixedStep = 0;  // > 0: every frame lasts exactly this long
    std::string dataDir;  // empty: no data directory, settings kept in memory (tests)
    bool logToStderr = true;
    std::string title = "Pieceful";
    int targetFrameRate = 60;  // Run's pace in a window; <= 0: as fast as possible
    bool vsync = true;
    // Headless frames are drawn every frame by default; without it a frame is drawn only when a
    // screenshot asks for it, which saves the software renderer's time in long scripted runs.
    bool drawHeadless = true;
    // Run writes one line per frame to this file: the frame's number, the milliseconds its step
    // and presentation took (what a player feels as a frozen frame), 1 if it was drawn, else 0,
    // and the areas drawn with and without blending, in screens. Empty: no log.
    std::string frameLog;
    // How a window's frames reach the screen (see PresentPath): by default chosen from what the
    // OpenGL driver reports, asked in a child process (GlProbe).
    PresentPath present = PresentPath::Auto;
    // Every frame drawn in part is also drawn whole apart and the two compared pixel for pixel;
    // a difference is logged as an error. Slow: for tests.
    bool checkDamage = false;

    // No window, 1/60 s a frame, nothing on standard error, frames drawn only for screenshots
    // unless draw is set: what checks, scripts and benchmarks run with.
    static EngineOptions HeadlessFixedStep(bool draw = false) {
        EngineOptions o;
        o.headless = true;
        o.fixedStep = 1.0f / 60.0f;
        o.logToStderr = false;
        o.drawHeadless = draw;
        return o;
    }
};

// Owns the frame loop and the platform services. One per process run; reached from every
// scene object through GameObject::GetEngine.
//
// A frame: (present the previous frame, poll SDL events) → input → HTTP completions →
// early-update hooks (event system) → Start → Update → tweens → tasks → LateUpdate → layout hooks → render
// hooks → the renderer draws Draws() → end-of-frame tasks → destroys and scene load → the preference store's
// frame batch.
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
    // This frame's quads, filled by the render hooks and drawn after them (headless, only for
    // frames that are drawn).
    DrawList& Draws() { return _drawList; }
    Audio& GetAudio() { return *_audio; }
    // Null only when SDL could not make even a software renderer.
    Renderer* GetRenderer() { return _renderer.get(); }
    // Null when headless or when the window could not be opened.
    Window* GetWindow() { return _window.get(); }
    // Why the window did not open (empty when it did, or when headless). The engine then
    // carries on offscreen, but a windowed game should tell the player and stop.
    const std::string& OpenError() const { return _openError; }

    // The preference store: in the data directory, or in memory without one. Its frame's sets
    // reach the disk at the end of every frame.
    PrefStore& GetPrefStore() { return *_prefs; }
    // Null without a data directory.
    DataDir* GetDataDir() { return _dataDir.get(); }
    Device& GetDevice() { return *_device; }
    // Made on first use; its completions are delivered at the start of each frame.
    HttpClient& GetHttp();
    // Work off the frame (made on first use): a thread of its own in a window; headless, each
    // job runs where it is posted.
    BackgroundWork& Background();
    // Hands the memory freed since (a screen's big temporary buffers) back to the system, which
    // the allocator would otherwise keep for later.
    static void ReturnFreedMemory();
    // This run's services (declared by the game, opaque here); none until the run's owner
    // makes them.
    GameContext* Context() const { return _context; }
    void SetContext(GameContext* context) { _context = context; }

    void SetClearColor(Color color);
    // Writes the last drawn frame as a PNG. Called inside a frame before its drawing, it is
    // carried out right after the drawing and returns true (a failure is logged).
    bool Screenshot(const std::string& path);

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }

    // Screen size in pixels (the window's drawable size, or the headless frame size).
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    void SetScreenSize(int width, int height);

    // A fresh generator: from the clock, or, once Seed was called, from the seeded sequence.
    Random NewRandom();
    void Seed(std::uint64_t seed) { _seeded.emplace(seed); }

    // Hooks run at fixed points of the frame (see above).
    Event<> earlyUpdate;
    // The application was paused (true: the window lost the focus) or resumed (false).
    Event<bool> applicationPause;
    Event<> layout;
    Event<> render;

    void Step();  // one frame
    // Steps until quit. In a window it keeps to the target frame rate (or to the fixed step, so a
    // fixed-step game still runs at real speed) while anything moves, and presents only frames
    // that look different; when nothing moves it sleeps until the next input or the next task's
    // time wait ends. Headless it runs flat out.
    void Run();
    // Asks Run for frames at the full rate for now, for work that changes nothing drawn; a
    // changed picture, a running tween, a task waiting for a frame, input and a held pointer
    // keep it awake by themselves.
    void KeepAwake() { _keepAwake = true; }
    // Whether the next frame may do something: otherwise Run can sleep.
    bool Busy() const;
    // Frames a window has drawn; the ones that would look the same as the shown one are skipped.
    long long FramesDrawn() const { return _framesDrawn; }
    // What the last drawn frame changed on the screen, in pixels (top-left origin).
    const std::vector<PixelRect>& LastDamage() const { return _damage.Damage(); }
    // With checkDamage: frames drawn in part and compared with a whole redraw, and how many of
    // them differed.
    long long DamageChecks() const { return _damageChecks; }
    long long DamageMismatches() const { return _damageMismatches; }
    void RequestQuit() { _quitRequested = true; }
    // In a page: one frame of Run, called by the browser's frame loop.
    void RunFrame();
    bool QuitRequested() const { return _quitRequested; }

private:
    // Headless frames are drawn only when drawHeadless is set or force asks for it; a window's
    // frame only when it differs from the one shown, unless forced.
    void DrawFrame(bool force = false);
    // Runs the render hooks into a fresh list.
    void BuildDrawList();
    // With checkDamage: compares the frame drawn in part with the whole list drawn apart.
    void CheckDamage();

    EngineOptions _options;
    Log _log;
    Time _time;
    Input _input;
    Camera _camera;
    TaskScheduler _tasks;
    Tweens _tweens;
    std::unique_ptr<SceneTree> _tree;
    DrawList _drawList;
    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Audio> _audio;
    std::unique_ptr<DataDir> _dataDir;
    std::unique_ptr<PrefStore> _prefs;
    std::unique_ptr<Device> _device;
    std::unique_ptr<HttpClient> _http;
    std::unique_ptr<BackgroundWork> _background;
    GameContext* _context = nullptr;
    std::string _openError;
    int _targetFrameRate;
    bool _inStep = false;
    bool _drawnThisStep = false;
    bool _listBuilt = false;     // the render hooks filled the list for this frame
    bool _drawPhaseDone = true;  // this frame's drawing has happened (or no frame is running)
    std::vector<std::string> _pendingScreenshots;
    std::optional<Random> _seeded;
    int _screenWidth;
    int _screenHeight;
    bool _quitRequested = false;
    bool _keepAwake = false;
    // One line per frame, whoever steps the frames: the frame loop (after presenting) or a caller
    // stepping by hand, as the script driver does.
    std::ofstream _frameLog;
    bool _frameLogOpened = false;
    bool _inRun = false;
    std::chrono::steady_clock::time_point _stepStarted;
    void WriteFrameLogLine();
    // In a page: when the last frame changed nothing, the time (ms) until which frames wait for
    // input or a task; negative while busy.
    double _idleUntil = -1;
    long long _framesDrawn = 0;
    // What changed against the frame on the target.
    DamageTracker _damage;
    long long _damageChecks = 0;
    long long _damageMismatches = 0;
};

}  // namespace pf
