#include "driver/driver_frames.h"

#include <cmath>
#include <thread>

#include "platform/engine.h"

namespace pf {

DriverFrames::DriverFrames(Engine& engine) : _engine(engine), _next(Clock::now()) {}

int DriverFrames::FramesFor(float seconds) {
    return static_cast<int>(std::lround(static_cast<double>(seconds) / FrameStep));
}

bool DriverFrames::Stopped() const {
    return _engine.QuitRequested();
}

void DriverFrames::Step() {
    _engine.Step();
    ++_frames;
    // The engine shows a frame at the start of the next one, so the frame stays readable for a
    // screenshot until then.
    if (!_engine.GetWindow()) return;
    _next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FrameStep));
    auto now = Clock::now();
    // After a stall (or a long pause between script lines) start afresh instead of rushing.
    if (_next < now - std::chrono::milliseconds(100)) _next = now;
    std::this_thread::sleep_until(_next);
}

void DriverFrames::Steps(int count) {
    for (int i = 0; i < count && !Stopped(); ++i) Step();
}

void DriverFrames::Wait(float seconds) {
    Steps(FramesFor(seconds));
}

bool DriverFrames::StepUntil(const std::function<bool()>& done, float limitSeconds) {
    const int limit = FramesFor(limitSeconds);
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (Stopped()) return false;
        Step();
    }
    return done();
}

}  // namespace pf
