/*
 * Connects a waiting coroutine to the scheduler through the task's root state, and lets handles
 * query or stop a task without keeping it alive.
 */
#include "platform/task.h"

#include "platform/task_scheduler.h"

namespace pf {

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
    TaskState* root = h.promise().root;
    root->scheduler->Suspend(*root, kind, seconds, std::move(condition), whileMode, h);
}
}  // namespace detail

bool TaskHandle::Running() const {
    auto s = _state.lock();
    return s && !s->stopped;
}

void TaskHandle::Stop() {
    if (auto s = _state.lock()) s->stopped = true;
}

}  // namespace pf
