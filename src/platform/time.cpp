#include "platform/time.h"

#include <algorithm>

namespace pf {

void Time::BeginFrame() {
    double elapsed = 0;
    if (_fixedStep > 0) {
        _delta = _fixedStep;
        elapsed = _delta;
    } else {
        auto now = Clock::now();
        if (!_started) {
            _started = true;
            _delta = 0;
        } else {
            elapsed = std::chrono::duration<double>(now - _last).count();
            // A stall (debugger, window drag) must not teleport every animation.
            _delta = static_cast<float>(std::min(elapsed, _idleDeltaCap > 0 ? double{_idleDeltaCap} : 0.1));
        }
        _last = now;
    }
    // After a sleep the clocks take the whole time slept (play time, timers); otherwise the frame.
    const double advance = _idleDeltaCap > 0 ? elapsed : _delta;
    _idleDeltaCap = 0;
    _gameTime += advance * _timeScale;
    _realTime += advance;
    ++_frameCount;
}

}  // namespace pf
