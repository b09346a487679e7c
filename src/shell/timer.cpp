/*
 * Runs a callback after a wait by wrapping both in a coroutine started as a task on the host.
 */
#include "shell/timer.h"

namespace pf {

namespace {
// Both parameters are taken by value so that the coroutine frame owns them while it is suspended.
pf::Task Delayed(float delay, Timer::Task task) {
    co_await WaitForSeconds(delay);
    if (task) task();
}
}  // namespace

TaskHandle Timer::Schedule(Component* host, float delay, Task task) {
    _behaviour = host;
    // With no host there is nothing to run the task on: the caller gets an empty handle and the
    // callback is not called.
    if (!host) return {};
    return host->StartTask(Delayed(delay, std::move(task)));
}

}  // namespace pf
