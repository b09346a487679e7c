/*
 * Checks when tasks started on a component resume and what ends them. StartTask runs a task up to
 * its first co_await before returning; the rest runs as the engine is stepped by 0.1 s at a time.
 * The tasks report through counters or a log passed by reference, which the tests compare between
 * steps. A task lasts only while its object is active and alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/engine.h"

namespace pf {
namespace {

class Host : public Component {};

class TaskTest : public ::testing::Test {
protected:
    Engine engine{test::FixedStepOptions(0.1f)};
    GameObject* object = engine.Tree().CreateObject("host");
    Host* host = object->AddComponent<Host>();
    std::vector<std::string> log;
};

// The coroutine frame copies seconds but keeps log and engine as references, so both must outlive
// the task. The frame count it writes shows in which step it resumed.
Task WaitAndMark(float seconds, std::vector<std::string>& log, const Engine& engine) {
    log.push_back("start");
    co_await WaitForSeconds(seconds);
    log.push_back("after " + std::to_string(const_cast<Engine&>(engine).GetTime().FrameCount()));
}

TEST_F(TaskTest, FirstStepRunsAtOnceAndTimeWaitsCountGameTime) {
    // Stepping first makes the wait begin at 0.1 rather than 0, which shows that it is measured
    // from its own start.
    engine.Step();  // frame 1, game time 0.1
    host->StartTask(WaitAndMark(0.3f, log, engine));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    test::RunFrames(engine, 2);  // frames 2-3: 0.3 s total, not yet 0.4
    EXPECT_EQ(log.size(), 1u);
    engine.Step();  // frame 4: game time 0.4 = 0.1 + 0.3
    EXPECT_EQ(log, (std::vector<std::string>{"start", "after 4"}));
}

TEST_F(TaskTest, TimeScaleSlowsGameTimeButNotRealTime) {
    engine.GetTime().SetTimeScale(0.5f);
    int game = 0, real = 0;
    // The state comes in as a parameter, not a capture: parameters live in the coroutine frame,
    // while this temporary lambda is gone once the statement ends.
    host->StartTask([](int& n) -> Task {
        co_await WaitForSeconds(0.2f);
        ++n;
    }(game));
    host->StartTask([](int& n) -> Task {
        co_await WaitForSecondsRealtime(0.2f);
        ++n;
    }(real));
    // Two steps make 0.2 s of real time but only 0.1 s of game time at half speed; the game wait
    // needs four.
    test::RunFrames(engine, 2);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    test::RunFrames(engine, 2);
    EXPECT_EQ(game, 1);
}

TEST_F(TaskTest, ZeroWaitAndNextFrameResumeOnTheNextFrameNotImmediately) {
    int zero = 0, next = 0;
    host->StartTask([](int& n) -> Task {
        co_await WaitForSeconds(0);
        ++n;
    }(zero));
    host->StartTask([](int& n) -> Task {
        co_await NextFrame();
        ++n;
    }(next));
    // Would be 1 if a wait of zero seconds carried straight on instead of suspending.
    EXPECT_EQ(zero + next, 0);
    engine.Step();
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(next, 1);
}

TEST_F(TaskTest, ConditionAndNestedTasks) {
    bool go = false;
    std::vector<std::string>& l = log;
    auto child = [](std::vector<std::string>& out) -> Task {
        out.push_back("child start");
        co_await NextFrame();
        out.push_back("child end");
    };
    host->StartTask([](bool& ready, std::vector<std::string>& out, auto nested) -> Task {
        // Capturing by reference works here because ready is a parameter held in the suspended
        // task's frame.
        co_await WaitUntil([&] { return ready; });
        out.push_back("condition met");
        co_await nested(out);
        out.push_back("parent resumed");
    }(go, l, child));
    test::RunFrames(engine, 3);
    EXPECT_TRUE(log.empty());
    go = true;
    engine.Step();
    // The child starts in the same step in which the condition is met; likewise the parent resumes
    // in the step in which the child ends.
    EXPECT_EQ(log, (std::vector<std::string>{"condition met", "child start"}));
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"condition met", "child start", "child end", "parent resumed"}));
}

TEST_F(TaskTest, EndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    int frameSeen = -1;
    host->StartTask([](Engine& e, int& seen) -> Task {
        co_await EndOfFrame();
        seen = static_cast<int>(e.GetTime().FrameCount());
    }(engine, frameSeen));
    engine.Step();
    EXPECT_EQ(frameSeen, 1);
}

TEST_F(TaskTest, TaskStopsWhenItsObjectIsDeactivatedOrDestroyed) {
    int ticks = 0;
    auto ticker = [](int& n) -> Task {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    };
    TaskHandle h = host->StartTask(ticker(ticks));
    test::RunFrames(engine, 3);
    EXPECT_EQ(ticks, 3);
    object->SetActive(false);
    // Stopped as soon as the object is deactivated, with no step in between.
    EXPECT_FALSE(h.Running());
    object->SetActive(true);
    test::RunFrames(engine, 3);
    EXPECT_EQ(ticks, 3);  // deactivation ends a task for good

    auto* other = engine.Tree().CreateObject("other");
    auto* otherHost = other->AddComponent<Host>();
    TaskHandle h2 = otherHost->StartTask(ticker(ticks));
    engine.Tree().Destroy(other);
    test::RunFrames(engine, 3);
    EXPECT_FALSE(h2.Running());
    EXPECT_EQ(ticks, 4);  // ran in the frame it was destroyed in, not after
}

TEST_F(TaskTest, TaskMayDestroyItsOwnObject) {
    host->StartTask([](SceneTree& tree, GameObject* self) -> Task {
        co_await NextFrame();
        // The task is still executing when its object goes, so its frame has to last until the
        // next co_await, from which it never returns.
        tree.DestroyImmediate(self);
        co_await NextFrame();
        ADD_FAILURE() << "resumed after its object was destroyed";
    }(engine.Tree(), object));
    test::RunFrames(engine, 4);
    EXPECT_EQ(engine.Tasks().RunningCount(), 0);
}

}  // namespace
}  // namespace pf
