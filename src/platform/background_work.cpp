/*
 * Hands jobs from the frame's thread to one worker through a queue, and hands them back through
 * _finished so their captures are freed by Collect. _mutex guards both queues and _stopping.
 */
#include "platform/background_work.h"

namespace pf {

BackgroundWork::~BackgroundWork() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        dropped = std::move(_queue);
        _queue.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void BackgroundWork::Collect() {
    // Declared outside the lock, so the jobs' destructors run after it is released and cannot hold
    // up the worker.
    std::deque<std::function<void()>> finished;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        finished = std::move(_finished);
        _finished.clear();
    }
}

void BackgroundWork::Enqueue(std::function<void()> run) {
    Collect();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(std::move(run));
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
    }
    _wake.notify_one();
}

void BackgroundWork::Loop() {
    for (;;) {
        std::function<void()> run;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) return;
            run = std::move(_queue.front());
            _queue.pop_front();
        }
        // Runs unlocked, so the frame can go on posting and collecting during a long job.
        run();
        std::lock_guard<std::mutex> lock(_mutex);
        _finished.push_back(std::move(run));
    }
}

}  // namespace pf
