/*
 * Drives coroutines across frames. Starting a task runs it to its first wait, whose awaiter calls
 * back to record the wait kind, and two passes, one for ordinary waits and one for the end of the
 * frame, continue the tasks whose wait is over. Stopping only sets a flag; the sweep that ends
 * each pass destroys the coroutine frames.
 */
#include "platform/task_scheduler.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/time.h"

namespace pf {

TaskScheduler::~TaskScheduler() {
    StopAll();
    _tasks.clear();
}

TaskHandle TaskScheduler::Start(Task task, const Component* owner) {
    if (!task.Valid()) return {};
    auto state = std::make_shared<TaskState>();
    state->top = std::move(task);
    state->owner = owner;
    if (owner) state->ownerToken = owner->LifeToken();
    state->scheduler = this;
    // Awaiters reach the scheduler through the promise's root, so it must be set before the first
    // resume; nested tasks copy it from their parent.
    state->top._h.promise().root = state.get();
    state->leaf = state->top._h;
    _tasks.push_back(state);
    Resume(state);  // the first step runs at once
    return TaskHandle(state);
}

void TaskScheduler::Suspend(TaskState& state, WaitKind kind, float seconds, std::function<bool()> condition,
                            bool whileMode, std::coroutine_handle<> leaf) {
    // The leaf may belong to a nested task: resuming it continues at the innermost wait, and its
    // final suspend passes control back to the awaiting parent.
    state.leaf = leaf;
    state.wait = kind;
    state.suspendFrame = _time.FrameCount();
    state.condition = std::move(condition);
    state.conditionWhile = whileMode;
    if (kind == WaitKind::GameTime) state.until = _time.GameTime() + seconds;
    if (kind == WaitKind::RealTime) state.until = _time.RealTime() + seconds;
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& state) {
    // Cleared before resuming, because the coroutine records its next wait through Suspend while
    // resume() is still running.
    state->wait = WaitKind::None;
    auto leaf = state->leaf;
    leaf.resume();
    if (state->top.Done()) state->stopped = true;
}

void TaskScheduler::ResumeWaiting() {
    const long long frame = _time.FrameCount();
    // Tasks started while resuming wait for a later frame, so walking by index is enough.
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        // A copy, not a reference: a resumed task may start another, and the push_back can
        // reallocate _tasks.
        auto state = _tasks[i];
        if (state->stopped) continue;
        // An empty weak pointer also counts as expired, so the owner check keeps ownerless tasks
        // running.
        if (state->ownerToken.expired() && state->owner) {
            state->stopped = true;
            continue;
        }
        if (state->suspendFrame >= frame) continue;
        bool ready = false;
        switch (state->wait) {
            case WaitKind::GameTime:
                ready = _time.GameTime() >= state->until - 1e-6;
                break;
            case WaitKind::RealTime:
                ready = _time.RealTime() >= state->until - 1e-6;
                break;
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Condition:
                // WaitUntil resumes on true, WaitWhile on false.
                ready = state->condition() != state->conditionWhile;
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                break;
        }
        if (ready) Resume(state);
    }
    Compact();
}

void TaskScheduler::ResumeEndOfFrame() {
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        auto state = _tasks[i];
        // No frame check here, but each task is visited once per pass, so a loop awaiting
        // EndOfFrame again waits for the next pass.
        if (state->stopped || state->wait != WaitKind::EndOfFrame) continue;
        if (state->ownerToken.expired() && state->owner) {
            state->stopped = true;
            continue;
        }
        Resume(state);
    }
    Compact();
}

bool TaskScheduler::NeedsFrames() const {
    return std::any_of(_tasks.begin(), _tasks.end(), [](const auto& t) {
        return !t->stopped && (t->wait == WaitKind::NextFrame || t->wait == WaitKind::EndOfFrame ||
                               t->wait == WaitKind::Condition);
    });
}

double TaskScheduler::SecondsToNextWake() const {
    double soonest = 1e9;
    for (const auto& t : _tasks) {
        if (t->stopped) continue;
        if (t->wait == WaitKind::RealTime) soonest = std::min(soonest, t->until - _time.RealTime());
        // Game time stands still at a time scale of 0.
        if (t->wait == WaitKind::GameTime && _time.TimeScale() > 0)
            soonest = std::min(soonest, (t->until - _time.GameTime()) / _time.TimeScale());
    }
    return std::max(soonest, 0.0);
}

void TaskScheduler::StopOwnedBy(const Component* owner) {
    for (auto& t : _tasks)
        if (t->owner == owner) t->stopped = true;
}

void TaskScheduler::StopAll() {
    for (auto& t : _tasks) t->stopped = true;
}

int TaskScheduler::RunningCount() const {
    return static_cast<int>(std::count_if(_tasks.begin(), _tasks.end(), [](auto& t) { return !t->stopped; }));
}

void TaskScheduler::Compact() {
    // Frames of stopped tasks are destroyed here, never while one of them is running.
    std::vector<std::shared_ptr<TaskState>> dead;
    std::erase_if(_tasks, [&](auto& t) {
        if (!t->stopped) return false;
        dead.push_back(t);
        return true;
    });
    // Destroying a frame runs the destructors of its locals, so this waits until _tasks is
    // consistent again.
    for (auto& t : dead) t->top = Task();
}

}  // namespace pf
