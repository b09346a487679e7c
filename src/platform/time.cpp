#include "platform/time.h"

#include <algorithm>

namespace pf {

void Time::BeginFrame() {
    if (_fixedStep > 0) {
        _delta = _fixedStep;
    } else {
        auto now = Clock::now();
        if (!_started) {
            _started = true;
            _delta = 0;
        } else {
            // A stall (debugger, window drag) must not teleport every animation.
            _delta = std::min(std::chrono::duration<float>(now - _last).count(), 0.1f);
        }
        _last = now;
    }
    _gameTime += static_cast<double>(_delta) * _timeScale;
    _realTime += _delta;
    ++_frameCount;
}

}  // namespace pf
