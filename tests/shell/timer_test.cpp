/*
 * Checks when a scheduled call runs and what cancels it, by stepping the headless engine a known
 * number of frames and counting calls. Each call belongs to a host component, whose destruction,
 * scene change or inactivity decides whether it ever runs.
 */
#include <gtest/gtest.h>

#include "shell/timer.h"
#include "shell_test_support.h"

namespace pf {
namespace {

// An empty component, needed only as the owner of the calls.
class Host : public Component {};

class TimerTest : public ::testing::Test, protected test::ShellFixture {
protected:
    GameObject* object = tree.CreateObject("host");
    Host* host = object->AddComponent<Host>();
    int calls = 0;
};

TEST_F(TimerTest, ZeroDelayRunsOnTheNextFrameNotAtOnce) {
    Frames(1);
    Timer::Schedule(host, 0, [this] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, DelayCountsGameTime) {
    Timer::Schedule(host, 0.5f, [this] { ++calls; });
    // 29 frames are 0.483 s and 31 are 0.517 s; checking on both sides of frame 30 keeps float
    // rounding out of the result.
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, ACallIsLostWhenItsHostIsDestroyedFirst) {
    Timer::Schedule(host, 0.1f, [this] { ++calls; });
    tree.Destroy(object);
    Frames(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerTest, ASceneChangeCancelsTheScenesPendingCalls) {
    tree.RegisterScene(0, "A", [](SceneTree&) {});
    tree.RegisterScene(1, "B", [](SceneTree&) {});
    tree.LoadSceneNow(0);
    auto* sceneHost = tree.CreateObject("scene host")->AddComponent<Host>();
    GameObject* kept = tree.CreateObject("kept");
    tree.DontDestroyOnLoad(kept);
    auto* keptHost = kept->AddComponent<Host>();
    int keptCalls = 0;
    Timer::Schedule(sceneHost, 0.2f, [this] { ++calls; });
    // Same delay as the scene's call, so only the host's lifetime can make the difference.
    Timer::Schedule(keptHost, 0.2f, [&keptCalls] { ++keptCalls; });
    tree.LoadScene(1);
    Frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(keptCalls, 1);
}

TEST_F(TimerTest, AnInactiveHostSchedulesNothing) {
    object->SetActive(false);
    Timer::Schedule(host, 0, [this] { ++calls; });
    // Active again before any frame runs, so the missing call was refused when scheduled, not
    // merely held back.
    object->SetActive(true);
    Frames(3);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace pf
