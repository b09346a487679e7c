#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace pf {

// Work taken off the frame: decoding, cutting and scaling pictures while a screen opens. Threaded,
// the jobs run one after another on a thread of its own (started at the first job), and the frame
// polls Ready; not threaded (headless), a job runs at once where it is posted, so a headless run
// does the same work in the same frames every time. A job must touch nothing the frame uses
// meanwhile: it gets its inputs by value (or shared and unchanged) and hands back a new value.
class BackgroundWork {
public:
    template <class T>
    class Job {
    public:
        explicit Job(std::future<T> future) : _future(std::move(future)) {}
        bool Ready() const { return _future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
        // Once Ready: the result (taken once).
        T Take() { return _future.get(); }

    private:
        std::future<T> _future;
    };

    explicit BackgroundWork(bool threaded) : _threaded(threaded) {}
    // Waits for the job that runs; jobs still queued are dropped.
    ~BackgroundWork();
    // Lets go of what finished jobs held (their inputs), here on the frame's thread: a texture
    // the renderer has seen must be freed where the renderer lives. The engine calls it every frame.
    void Collect();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    bool Threaded() const { return _threaded; }

    template <class T>
    std::shared_ptr<Job<T>> Post(std::function<T()> work) {
        auto packaged = std::make_shared<std::packaged_task<T()>>(std::move(work));
        auto job = std::make_shared<Job<T>>(packaged->get_future());
        if (!_threaded)
            (*packaged)();
        else
            Enqueue([packaged] { (*packaged)(); });
        return job;
    }

private:
    void Enqueue(std::function<void()> run);
    void Loop();

    bool _threaded;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _queue;
    std::deque<std::function<void()>> _finished;  // run, to be freed by Collect
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace pf
