// A window draws only frames that look different and the frame loop sleeps while nothing moves,
// with the game's clocks kept right across the sleeps.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/task_scheduler.h"
#include "platform/time.h"
#include "platform/window.h"

namespace pf {
namespace {

using test::ScopedEnv;

// One flat quad of a colour the test can change.
class Square : public Component {
public:
    // The render hook reads this each time it runs, so a test can change it between frames.
    Color color = Color::White();
    // Counts frames stepped, drawn or not, which lets a test tell stepping apart from drawing.
    int steps = 0;

protected:
    void Awake() override {
        // The hook captures this, so OnDestroy has to remove it by its id before the component
        // goes away.
        _hook = GetEngine().render.Add([this] {
            GetEngine().Draws().Add({nullptr, {}, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, color});
        });
    }
    void Update() override { ++steps; }
    void OnDestroy() override { GetEngine().render.Remove(_hook); }

private:
    Event<>::Id _hook = 0;
};

EngineOptions OffscreenWindow(float fixedStep) {
    auto options = test::FixedStepOptions(fixedStep);
    // FixedStepOptions starts from a headless setup, so a window has to be asked for explicitly.
    options.headless = false;
    options.width = 320;
    options.height = 200;
    return options;
}

class EngineIdleTest : public ::testing::Test {
protected:
    // Fixture members are built before the test body and destroyed after it, so the drivers are
    // set before the engine starts and restored once it is gone.
    ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(EngineIdleTest, AWindowSkipsFramesThatWouldLookTheSame) {
    Engine engine(OffscreenWindow(1.0f / 60.0f));
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    auto* square = engine.Tree().CreateObject("square")->AddComponent<Square>();
    test::RunFrames(engine, 5);
    // The first of the five frames is drawn; the other four hold the same quad and are skipped.
    EXPECT_EQ(engine.FramesDrawn(), 1);
    square->color = Color::Black();
    test::RunFrames(engine, 3);
    // Of these three frames the first shows the new colour and is drawn, giving 1 + 1 = 2.
    EXPECT_EQ(engine.FramesDrawn(), 2);
    // No quad changes here: the background alone must be enough to make a frame count as
    // different.
    engine.SetClearColor(Color::Hex(0x336699));
    engine.Step();
    EXPECT_EQ(engine.FramesDrawn(), 3);
}

TEST_F(EngineIdleTest, AnUncoveredWindowIsDrawnAgain) {
    Engine engine(OffscreenWindow(1.0f / 60.0f));
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    engine.Tree().CreateObject("square")->AddComponent<Square>();
    test::RunFrames(engine, 2);
    ASSERT_EQ(engine.FramesDrawn(), 1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    // The event names this engine's window, and it is queued before Step so that the next frame
    // picks it up.
    e.window.windowID = SDL_GetWindowID(engine.GetWindow()->Native());
    SDL_PushEvent(&e);
    engine.Step();
    // The scene is as before, so the second drawing is due to the event.
    EXPECT_EQ(engine.FramesDrawn(), 2);
}

TEST_F(EngineIdleTest, AScreenshotOfAnUnchangedFrameStillDrawsIt) {
    Engine engine(OffscreenWindow(1.0f / 60.0f));
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    engine.Tree().CreateObject("square")->AddComponent<Square>();
    test::RunFrames(engine, 3);
    const std::string path = ::testing::TempDir() + "pf_idle_screenshot.png";
    // Nothing changed after the first frame, so the latest one was skipped and the request cannot
    // count on a freshly drawn picture.
    EXPECT_TRUE(engine.Screenshot(path));
    std::remove(path.c_str());
}

// Ends the run after half a second of real time, and checks the game clock on the way.
class QuitLater : public Component {
public:
    double gameTimeAtQuit = 0;
    bool gameWaitEnded = false;

protected:
    void Start() override {
        // At normal time scale the 0.3 s game wait ends before the 0.5 s real wait, so
        // gameWaitEnded should be set by the time the run quits.
        StartTask(QuitAfter());
        StartTask(GameWait());
    }
    // The work sits in the two tasks, which go on without a per-frame Update.
    bool WantsUpdate() const override { return false; }

private:
    Task QuitAfter() {
        co_await WaitForSecondsRealtime(0.5f);
        gameTimeAtQuit = GetEngine().GetTime().GameTime();
        GetEngine().RequestQuit();
    }
    Task GameWait() {
        co_await WaitForSeconds(0.3f);
        gameWaitEnded = true;
    }
};

TEST_F(EngineIdleTest, RunSleepsWhileNothingMovesAndTheClocksKeepUp) {
    Engine engine(OffscreenWindow(0));  // real time, 60 frames a second
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    auto* square = engine.Tree().CreateObject("square")->AddComponent<Square>();
    auto* quit = square->Owner()->AddComponent<QuitLater>();
    engine.Run();
    // Awake at full rate that would be 30 frames; asleep, a few to settle and one per wait.
    EXPECT_LT(square->steps, 10);
    EXPECT_TRUE(quit->gameWaitEnded);
    // A sleep treated as a stall would be cut to 0.1 s: waits of 0.3 s and 0.2 s would then add
    // about 0.2 s instead of 0.5 s. The millisecond allows for rounding.
    EXPECT_GE(quit->gameTimeAtQuit, 0.5 - 1e-3);
}

TEST_F(EngineIdleTest, RunKeepsItsPaceWhileAskedToStayAwake) {
    Engine engine(OffscreenWindow(0));
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    auto* square = engine.Tree().CreateObject("square")->AddComponent<Square>();
    square->Owner()->AddComponent<QuitLater>();
    // The request is repeated in each frame's early update, not made once before the run.
    const auto id = engine.earlyUpdate.Add([&engine] { engine.KeepAwake(); });
    engine.Run();
    engine.earlyUpdate.Remove(id);
    // Half a second at 60 frames a second is about 30 steps; 20 leaves room for a slow machine.
    EXPECT_GE(square->steps, 20);
    // Staying awake keeps the updates going but does not force drawing, as the picture is
    // unchanged.
    EXPECT_EQ(engine.FramesDrawn(), 1);
}

// A fade as the screen fader runs it: a trigger set from a task (after this frame's updates), a
// timer of a little more than the fade's length started with it, and nothing drawn that differs.
// The timer must find the fade over, as it would at the full frame rate.
class FadeThenTimer : public Component {
public:
    std::string stateAtTimer;

protected:
    void Awake() override {
        _anim = Owner()->AddComponent<Animator>();
        _anim->AddState({"Rest", 0, nullptr, nullptr, ""});
        _anim->AddState({"Fading", 0.3f, nullptr, nullptr, "Covered"});
        _anim->AddState({"Covered", 0, nullptr, nullptr, ""});
        _anim->AddTransition({{"Rest"}, "Fading", "go", "", true});
    }
    void Start() override { StartTask(Run()); }
    bool WantsUpdate() const override { return false; }

private:
    Task Run() {
        co_await NextFrame();
        _anim->SetTrigger("go");
        co_await WaitForSeconds(0.37f);
        stateAtTimer = _anim->CurrentStateName();
        GetEngine().RequestQuit();
    }
    Animator* _anim = nullptr;
};

TEST_F(EngineIdleTest, RunStaysAwakeForAnAnimatorsTriggerAndItsTimedState) {
    Engine engine(OffscreenWindow(0));
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    auto* fade = engine.Tree().CreateObject("fade")->AddComponent<FadeThenTimer>();
    engine.Run();
    EXPECT_EQ(fade->stateAtTimer, "Covered") << "the loop slept through the fade and gave it one short step";
}

TEST(TimeIdleTest, TheFrameAfterASleepIsShortButTheClocksTakeTheWholeSleep) {
    Time time;
    time.BeginFrame();
    // Called before the sleep, with the longest step that the next frame may report.
    time.ResumeAfterIdle(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    time.BeginFrame();
    // For this one frame the step and the clocks part: movement sees at most 1/60 s while game
    // time advances by the whole 0.15 s.
    EXPECT_LE(time.DeltaTime(), 1.0f / 60.0f);
    EXPECT_GE(time.GameTime(), 0.15);
    EXPECT_GE(time.RealTime(), 0.15);
    // Without a sleep a stall is cut to a tenth of a second, as before.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Read after the stall but before BeginFrame, so the difference covers exactly that one frame.
    const double before = time.GameTime();
    time.BeginFrame();
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.1f);
    EXPECT_NEAR(time.GameTime() - before, 0.1, 1e-6);
}

class Host : public Component {};

TEST(TaskWakeTest, TheSchedulerTellsWhenItsNextWaitEndsAndWhetherItNeedsFrames) {
    Engine engine(test::FixedStepOptions(0.1f));
    auto* host = engine.Tree().CreateObject("host")->AddComponent<Host>();
    TaskScheduler& tasks = engine.Tasks();
    EXPECT_FALSE(tasks.NeedsFrames());
    // With no wait pending the answer is a huge number, so a caller can take a minimum without a
    // special case.
    EXPECT_GT(tasks.SecondsToNextWake(), 1e6);
    // The lambda captures nothing: captures live in the closure object, which is gone when the
    // coroutine resumes.
    host->StartTask([]() -> Task { co_await WaitForSeconds(2); }());
    host->StartTask([]() -> Task { co_await WaitForSecondsRealtime(0.5f); }());
    // The nearer of the two waits counts: 0.5 s, not 2 s.
    EXPECT_NEAR(tasks.SecondsToNextWake(), 0.5, 1e-6);
    engine.GetTime().SetTimeScale(0.5f);
    test::RunFrames(engine, 5);  // the real-time wait is over; game time is at 0.25
    // The answer is in real seconds. Five frames of 0.1 s at half speed give 0.25 s of game time;
    // the remaining 1.75 s take 1.75 / 0.5 = 3.5 s.
    EXPECT_NEAR(tasks.SecondsToNextWake(), (2 - 0.25) / 0.5, 1e-4);
    EXPECT_FALSE(tasks.NeedsFrames());
    host->StartTask([]() -> Task { co_await NextFrame(); }());
    // Timed waits can be slept through, but a task waiting for the next frame needs one to be run.
    EXPECT_TRUE(tasks.NeedsFrames());
}

// The engine of a window asks its sound device once a frame: it rests once the last effect ends.
TEST_F(EngineIdleTest, TheSoundDeviceRestsOnceTheLastEffectEnds) {
    Engine engine(OffscreenWindow(1.0f / 60.0f));
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    if (engine.GetAudio().IsRecording()) GTEST_SKIP() << "no dummy audio device";
    auto devicePaused = [] {
        for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PAUSED) return true;
        return false;
    };
    engine.Step();
    EXPECT_TRUE(devicePaused());
    std::vector<std::int16_t> tick(1102);  // 50 ms
    for (std::size_t i = 0; i < tick.size(); ++i) tick[i] = static_cast<std::int16_t>((i % 40) * 500);
    engine.GetAudio().PlayEffect(AudioClip::FromPcm("tick", tick, 22050, 1));
    EXPECT_FALSE(devicePaused());
    bool rested = false;
    for (int i = 0; i < 500 && !rested; ++i) {
        engine.Step();
        rested = devicePaused();
        if (!rested) SDL_Delay(10);
    }
    EXPECT_TRUE(rested);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace pf
