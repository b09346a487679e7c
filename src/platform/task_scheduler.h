#pragma once

#include <memory>
#include <vector>

#include "platform/task.h"

namespace pf {

class Time;
class Component;

// Resumes frame-stepped tasks. Waits on time, frames and conditions are resumed in the task
// phase of a frame after the one they started waiting in; end-of-frame waits at the end of the
// frame they started in.
class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time) : _time(time) {}
    ~TaskScheduler();

    TaskHandle Start(Task task, const Component* owner);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    int RunningCount() const;

    void ResumeWaiting();  // task phase
    void ResumeEndOfFrame();

    // Whether a task waits for a frame or a condition (which only the next frames can tell).
    bool NeedsFrames() const;
    // Seconds of real time until the first time wait ends (a long time when none waits).
    double SecondsToNextWake() const;

    // Used by the awaiters.
    void Suspend(TaskState& state, WaitKind kind, float seconds, std::function<bool()> condition,
                 bool whileMode, std::coroutine_handle<> leaf);

private:
    void Resume(const std::shared_ptr<TaskState>& state);
    void Compact();

    const Time& _time;
    std::vector<std::shared_ptr<TaskState>> _tasks;
};

}  // namespace pf
