#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/object.h"

namespace pf {

class TaskScheduler;
struct TaskState;

// A frame-stepped coroutine. Write a function returning Task and use co_await on WaitForSeconds,
// WaitForSecondsRealtime, NextFrame, EndOfFrame, WaitUntil, WaitWhile or another Task.
// Start it with Component::StartTask; a Task that is never started does nothing.
class Task {
public:
    struct promise_type {
        TaskState* root = nullptr;
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _h(h) {}
    Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(_h); }
    bool Done() const { return !_h || _h.done(); }

    // Awaiting a task runs it as a nested step of the awaiting one, on the same owner.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().root = parent.promise().root;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{_h}; }

private:
    friend class TaskScheduler;
    void Reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Condition };

// What the innermost coroutine of a running task is waiting for.
struct TaskState {
    Task top;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;            // game or real time for the time waits
    long long suspendFrame = 0;  // never resumed in the frame it suspended in, end-of-frame aside
    std::function<bool()> condition;
    bool conditionWhile = false;
    bool stopped = false;
    const void* owner = nullptr;  // the owning component
    std::weak_ptr<Object::Token> ownerToken;
    TaskScheduler* scheduler = nullptr;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> condition;
    bool whileMode = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {WaitKind::GameTime, seconds, {}, false};
}
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {WaitKind::RealTime, seconds, {}, false};
}
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}, false};
}
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}, false};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition), false};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition), true};
}

// Weak reference to a started task; Stop ends it, Running tells whether it still runs.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : _state(std::move(s)) {}
    bool Running() const;
    void Stop();

private:
    std::weak_ptr<TaskState> _state;
};

}  // namespace pf
