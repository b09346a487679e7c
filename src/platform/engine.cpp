#include "platform/engine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/background_work.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/data_dir.h"
#include "platform/device.h"
#include "platform/gl_probe.h"
#include "platform/http_client.h"
#include "platform/pref_store.h"
#include "platform/texture.h"
#include "platform/window.h"

namespace pf {

namespace {

// Pictures (a decoded photo, atlas pages) are megabytes each. glibc raises its mmap threshold to
// the size of each such block freed, so that later ones come from the heap and stay resident
// once freed; a fixed threshold keeps every big block in its own mapping, returned when freed.
void KeepBigBlocksMapped() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace

void Engine::ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

Engine::Engine(EngineOptions options)
    : _options(std::move(options)),
      _tasks(_time),
      _tweens(_time),
      _targetFrameRate(_options.targetFrameRate),
      _screenWidth(_options.width),
      _screenHeight(_options.height) {
    KeepBigBlocksMapped();
    _log.SetEchoToStderr(_options.logToStderr);
    if (!_options.dataDir.empty()) {
        if (auto made = DataDir::CreatePrivateFolders(_options.dataDir); !made) {
            _log.Error("Cannot use the data directory " + _options.dataDir + ": " + made.error() +
                       "; nothing will be kept after this run");
        } else {
            _dataDir = std::make_unique<DataDir>(_options.dataDir);
            _log.OpenFile((_dataDir->Root() / "pieceful.log").string());
        }
    }
    _prefs =
        _dataDir ? PrefStore::Open((_dataDir->Root() / "prefs.db").string(), _log) : PrefStore::InMemory();
    _device = std::make_unique<Device>(_dataDir.get(), _log);
    if (_options.fixedStep > 0) _time.SetFixedStep(_options.fixedStep);
    if (!_options.headless) {
        std::string error;
        // Asked apart first: a window that is drawn on the CPU anyway never loads the GL driver.
        PresentPath present = _options.present;
        std::string glDevice;
        if (present == PresentPath::Auto) {
            if (auto name = GlProbe::RendererName(); name && !name->empty() && Renderer::SoftwareGl(*name)) {
                present = PresentPath::Surface;
                glDevice = *name;
            }
        }
        _window = Window::Open(_options.title, _options.width, _options.height, error,
                               present != PresentPath::Surface);
        if (_window) {
            _renderer = Renderer::ForWindow(_window->Native(), _options.vsync, _log, present, glDevice);
            if (!_renderer) {
                error = "no renderer for the window";
                _window.reset();
            }
        }
        if (_window) {
            SetScreenSize(_window->PixelWidth(), _window->PixelHeight());
            _log.Line("Drawing with SDL's " + _renderer->DriverName() + " renderer at " +
                      std::to_string(_screenWidth) + " x " + std::to_string(_screenHeight) + " pixels" +
                      (_renderer->VSync() ? ", vsync" : ""));
            _audio = Audio::ForDevice(_log);
        } else {
            _openError = error.empty() ? "unknown error" : error;
            _log.Error("Cannot open the window: " + _openError);
        }
    }
    if (!_renderer) _renderer = Renderer::Offscreen(_screenWidth, _screenHeight, _log);
    if (!_audio) _audio = Audio::Recording();
    _tree = std::make_unique<SceneTree>(*this);
}

Engine::~Engine() {
    _tasks.StopAll();
    _tree.reset();
    _http.reset();        // its callbacks may hold scene objects' handles; those are gone now
    _background.reset();  // its jobs hold only their own inputs
    _prefs.reset();       // flushes, and may still log
    // The renderer goes before its window; textures still held elsewhere notice and let go.
    _audio.reset();
    _renderer.reset();
    _window.reset();
}

HttpClient& Engine::GetHttp() {
    if (!_http) _http = std::make_unique<HttpClient>();
    return *_http;
}

BackgroundWork& Engine::Background() {
    if (!_background) _background = std::make_unique<BackgroundWork>(_window != nullptr);
    return *_background;
}

void Engine::SetScreenSize(int width, int height) {
    _screenWidth = width;
    _screenHeight = height;
}

void Engine::SetClearColor(Color color) {
    if (_renderer) _renderer->SetClearColor(color);
}

Random Engine::NewRandom() {
    // Each generator is seeded with the next number of the seeded one, so a run repeats only if
    // the calls come in the same order.
    if (_seeded) return Random(_seeded->Next());
    return Random::FromClock();
}

bool Engine::Screenshot(const std::string& path) {
    if (!_renderer) {
        _log.Warning("No renderer, so no screenshot " + path);
        return false;
    }
    if (_inStep && !_drawPhaseDone) {
        _pendingScreenshots.push_back(path);
        return true;
    }
    // Headless without drawing: the list was not built for this frame, so build and draw it now.
    if (!_drawnThisStep) {
        if (!_listBuilt) BuildDrawList();
        DrawFrame(true);
    }
    return _renderer->SavePng(path);
}

void Engine::DrawFrame(bool force) {
    if (!_renderer) return;
    if (!_window && !_options.drawHeadless && !force) return;
    if (_renderer->IsOffscreen() &&
        (_renderer->OutputWidth() != _screenWidth || _renderer->OutputHeight() != _screenHeight)) {
        _renderer->Resize(_screenWidth, _screenHeight);
        _damage.Invalidate();
    }
    const auto& damage = _damage.Collect(_drawList, _camera, _renderer->OutputWidth(),
                                         _renderer->OutputHeight(), _renderer->ClearColor());
    // Nothing changed: the target already shows this frame (a forced frame is still "drawn", so
    // that a screenshot reads it).
    if (damage.empty() && !force) return;
    if (_renderer->KeepsFrame()) {
        const DamageTracker::Move& move = _damage.Moved();
        if (!move.Empty() && !_renderer->MovePixels(move.to, move.dx, move.dy))
            _renderer->Draw(_drawList, _camera,
                            {PixelRect{0, 0, _renderer->OutputWidth(), _renderer->OutputHeight()}});
        else
            _renderer->Draw(_drawList, _camera, damage);
        if (_options.checkDamage && !_damage.Full()) CheckDamage();
    } else if (!damage.empty() || force) {
        _renderer->Draw(_drawList, _camera);
    }
    _damage.Commit();
    _drawnThisStep = true;
    ++_framesDrawn;
}

void Engine::CheckDamage() {
    Picture drawn = _renderer->ReadPixels();
    Picture whole = _renderer->DrawWhole(_drawList, _camera);
    if (drawn.Empty() || whole.Empty()) return;
    ++_damageChecks;
    long long differ = 0;
    for (int y = 0; y < drawn.Height() && y < whole.Height(); ++y) {
        const std::uint8_t* a = drawn.Row(y);
        const std::uint8_t* b = whole.Row(y);
        for (int x = 0; x < drawn.Width(); ++x)
            if (a[x * 4] != b[x * 4] || a[x * 4 + 1] != b[x * 4 + 1] || a[x * 4 + 2] != b[x * 4 + 2])
                ++differ;
    }
    if (differ == 0) return;
    ++_damageMismatches;
    _log.Error("Frame " + std::to_string(_time.FrameCount()) +
               " drawn in part differs from its whole redraw in " + std::to_string(differ) + " pixels");
}

void Engine::BuildDrawList() {
    _drawList.Clear();
    render.Invoke();
    _listBuilt = true;
}

// A drawn frame counts as busy, so Run goes idle only after a step that drew nothing. With a fixed
// step the answer is always true.
bool Engine::Busy() const {
    return _keepAwake || _drawnThisStep || !_input.Quiet() || _tweens.RunningCount() > 0 ||
           _tasks.NeedsFrames() || (_http && _http->Pending() > 0) || _options.fixedStep > 0 ||
           !_pendingScreenshots.empty();
}

void Engine::Step() {
    _stepStarted = std::chrono::steady_clock::now();
    _inStep = true;
    _drawnThisStep = false;
    _drawPhaseDone = false;
    _keepAwake = false;
    if (_window) {
        // A frame drawn by a caller that steps by hand has not been shown yet.
        if (_renderer->HasFrame()) _renderer->Present();
        // Uncovered or resized, the window must be drawn again whatever changed.
        if (_window->PollEvents(_input)) _damage.Invalidate();
    }
    _time.BeginFrame();
    _input.BeginFrame();
    if (_http) _http->Poll();
    if (_background) _background->Collect();
    if (_input.QuitRequested()) _quitRequested = true;
    // F11 is the desktop's full-screen key in every scene.
    if (_window && _input.KeyPressed(Key::F11)) _window->SetFullscreen(!_window->IsFullscreen());
    int w = 0, h = 0;
    if (_input.Resized(w, h)) SetScreenSize(w, h);
    if (bool focused = true; _input.FocusChanged(focused)) applicationPause.Invoke(!focused);
    earlyUpdate.Invoke();
    _tree->RunStarts();
    _tree->RunUpdates();
    _tweens.Step();
    _tasks.ResumeWaiting();
    _tree->RunLateUpdates();
    layout.Invoke();
    // Headless frames that nothing will draw need no list.
    _listBuilt = false;
    if (_window || _options.drawHeadless || !_pendingScreenshots.empty()) BuildDrawList();
    DrawFrame(!_pendingScreenshots.empty());
    _drawPhaseDone = true;
    for (auto& path : std::exchange(_pendingScreenshots, {})) {
        if (_drawnThisStep)
            _renderer->SavePng(path);
        else
            _log.Warning("Frames are not drawn headless here, so no screenshot " + path);
    }
    _tasks.ResumeEndOfFrame();
    _tree->EndFrame();
    _prefs->EndFrame();
    _audio->Update();
    _inStep = false;
    if (!_inRun) WriteFrameLogLine();
}

void Engine::WriteFrameLogLine() {
    if (_options.frameLog.empty()) return;
    if (!_frameLogOpened) {
        _frameLogOpened = true;
        _frameLog.open(_options.frameLog, std::ios::trunc);
        if (!_frameLog) _log.Warning("Cannot write the frame log " + _options.frameLog);
    }
    if (!_frameLog) return;
    char line[64];
    const RenderStats& stats = _renderer->LastStats();
    const double screen = std::max(1.0, static_cast<double>(_screenWidth) * _screenHeight);
    std::snprintf(
        line, sizeof line, "%lld %.3f %d %.3f %.3f\n", _time.FrameCount(),
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _stepStarted).count(),
        _drawnThisStep ? 1 : 0, _drawnThisStep ? stats.blendedPixels / screen : 0.0,
        _drawnThisStep ? stats.opaquePixels / screen : 0.0);
    _frameLog << line << std::flush;
}

#ifndef __EMSCRIPTEN__
// A page cannot block: the browser's loop is in engine_loop_web.cpp.
void Engine::Run() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    _inRun = true;
    while (!_quitRequested) {
        Step();
        if (_window && _drawnThisStep) _renderer->Present();
        WriteFrameLogLine();
        if (!_window || _quitRequested) continue;
        double period = _options.fixedStep > 0 ? _options.fixedStep
                        : _targetFrameRate > 0 ? 1.0 / _targetFrameRate
                                               : 0;
        if (!Busy()) {
            // Nothing moves: sleep until input arrives or the next timed wait ends. The game's
            // clocks take the whole sleep on the next frame, its frame step stays a short one.
            const double wake = std::min(_tasks.SecondsToNextWake(), 1.0);
            _window->WaitForEvent(static_cast<int>(std::ceil(wake * 1000)));
            _time.ResumeAfterIdle(period > 0 ? static_cast<float>(period) : 1.0f / 60.0f);
            next = Clock::now();
            continue;
        }
        if (period <= 0) continue;
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        auto now = Clock::now();
        // After a stall, start afresh rather than rushing frames to catch up.
        if (next < now - std::chrono::milliseconds(100)) next = now;
        std::this_thread::sleep_until(next);
    }
    _inRun = false;
}
#endif

}  // namespace pf
