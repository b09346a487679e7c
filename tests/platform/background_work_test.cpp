#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/background_work.h"
#include "platform/engine.h"

namespace pf {
namespace {

// Polls as a frame would, until the job is done (no time limit: ctest's timeout catches a hang).
template <class T>
void WaitFor(BackgroundWork& work, const std::shared_ptr<BackgroundWork::Job<T>>& job) {
    while (!job->Ready()) {
        work.Collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(BackgroundWork, ThreadedJobsRunOffTheFramesThreadOneAfterAnotherInTheirOrder) {
    BackgroundWork work(true);
    std::atomic<int> next{0};
    std::vector<std::shared_ptr<BackgroundWork::Job<std::pair<int, std::thread::id>>>> jobs;
    for (int i = 0; i < 4; ++i)
        jobs.push_back(work.Post<std::pair<int, std::thread::id>>([&next] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return std::pair{next++, std::this_thread::get_id()};
        }));
    for (int i = 0; i < 4; ++i) {
        WaitFor(work, jobs[static_cast<std::size_t>(i)]);
        const auto [order, thread] = jobs[static_cast<std::size_t>(i)]->Take();
        EXPECT_EQ(order, i);
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

// Headless, the same work is done where it is posted: a script's frames never wait on a thread.
TEST(BackgroundWork, HeadlessTheEnginesJobsAreDoneWhenPosted) {
    Engine engine(EngineOptions::HeadlessFixedStep());
    BackgroundWork& work = engine.Background();
    EXPECT_FALSE(work.Threaded());
    auto job = work.Post<std::thread::id>([] { return std::this_thread::get_id(); });
    ASSERT_TRUE(job->Ready());
    EXPECT_EQ(job->Take(), std::this_thread::get_id());
}

// A job's inputs may be textures the renderer has seen; they must be freed on the frame's
// thread, by Collect, never on the worker.
TEST(BackgroundWork, WhatAFinishedJobHeldIsFreedByCollectOnTheFramesThread) {
    BackgroundWork work(true);
    auto freedOn = std::make_shared<std::atomic<std::thread::id>>();
    auto input = std::shared_ptr<int>(new int(5), [freedOn](int* p) {
        freedOn->store(std::this_thread::get_id());
        delete p;
    });
    auto job = work.Post<int>([input] { return *input * 2; });
    input.reset();
    WaitFor(work, job);
    EXPECT_EQ(job->Take(), 10);
    while (freedOn->load() == std::thread::id()) {
        work.Collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(freedOn->load(), std::this_thread::get_id());
}

}  // namespace
}  // namespace pf
