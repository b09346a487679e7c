#pragma once

#include <chrono>

namespace pf {

// Frame timing. In fixed-step mode every frame lasts exactly the fixed step, in game and real
// time alike, so that tests and headless runs are reproducible.
class Time {
public:
    float DeltaTime() const { return _delta * _timeScale; }
    float UnscaledDeltaTime() const { return _delta; }
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    long long FrameCount() const { return _frameCount; }

    void SetFixedStep(float seconds) { _fixedStep = seconds; }
    bool IsFixedStep() const { return _fixedStep > 0; }
    float FixedStep() const { return _fixedStep; }

    // Starts a new frame: measures (or takes the fixed step as) its duration.
    void BeginFrame();
    // The engine slept since the last frame: the next frame adds the whole time slept to the game
    // and real time, but lasts at most maxDelta itself, so nothing started on it jumps ahead.
    void ResumeAfterIdle(float maxDelta) { _idleDeltaCap = maxDelta; }

private:
    using Clock = std::chrono::steady_clock;
    float _delta = 0;
    float _timeScale = 1;
    double _gameTime = 0;
    double _realTime = 0;
    long long _frameCount = 0;
    float _fixedStep = 0;
    bool _started = false;
    float _idleDeltaCap = 0;  // > 0: the frame after a sleep
    Clock::time_point _last;
};

}  // namespace pf
