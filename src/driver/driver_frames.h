#pragma once

#include <chrono>
#include <functional>

namespace pf {

class Engine;

// Runs the engine's frames for the script driver. Headless frames run flat out; in a window each
// frame is shown and paced to 1/60 s so that the script plays at real speed.
class DriverFrames {
public:
    static constexpr float FrameStep = 1.0f / 60.0f;

    explicit DriverFrames(Engine& engine);

    Engine& GetEngine() const { return _engine; }
    void Step();
    void Steps(int count);
    // Frames for that much game time, rounded to whole frames.
    void Wait(float seconds);
    // Steps until done() holds, checking before each frame; false when it still fails after
    // limitSeconds of game time.
    bool StepUntil(const std::function<bool()>& done, float limitSeconds);
    // Whether at least one frame ran (and so was drawn).
    bool AnyFrame() const { return _frames > 0; }
    long long Count() const { return _frames; }
    // The window was closed or the game asked to quit.
    bool Stopped() const;

    static int FramesFor(float seconds);

private:
    using Clock = std::chrono::steady_clock;
    Engine& _engine;
    long long _frames = 0;
    Clock::time_point _next;
};

}  // namespace pf
