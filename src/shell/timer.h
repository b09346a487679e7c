#pragma once

#include <functional>

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

// Delayed calls. Each one runs as a task on its host, so it is lost with the host: leaving a
// scene cancels the scene's pending calls without any bookkeeping.
class Timer {
public:
    using Task = std::function<void()>;

    // Calls task after delay seconds of game time; a delay of 0 calls it on the next frame.
    static TaskHandle Schedule(Component* host, float delay, Task task);

private:
    static inline Handle<Component> _behaviour;
};

}  // namespace pf
