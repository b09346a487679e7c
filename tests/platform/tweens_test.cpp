/*
 * Checks the easing curves as plain functions, then runs tweens and an animator on a real engine
 * that advances 0.03 s a frame. The fixture tests start tweens on one object, step a chosen number
 * of frames, and compare the object or a variable written by the tween's callback with the
 * expected value. Durations are picked against that step, so the frame in which a tween ends is
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.h"
#include "platform/animator.h"
#include "platform/easing.h"
#include "platform/engine.h"

namespace pf {
namespace {

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::OutCubic, Ease::OutBack, Ease::InOutBack}) {
        // Rounding is allowed at the start, but the end must be exact, and input past 1 must stay
        // at 1, so an overrun last frame cannot carry a value beyond its target.
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << static_cast<int>(e);
        EXPECT_EQ(Evaluate(e, 1), 1) << static_cast<int>(e);
        EXPECT_EQ(Evaluate(e, 1.5f), 1) << static_cast<int>(e);
    }
    EXPECT_NEAR(Evaluate(Ease::OutSine, 0.5f), std::sin(3.14159265f / 4), 1e-5);
    EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0);  // overshoots below the start
    EXPECT_GT(Evaluate(Ease::InOutBack, 0.9f), 1);
}

class TweensTest : public ::testing::Test {
protected:
    // Must stay declared above the object, whose initialiser already uses this engine's tree.
    Engine engine{test::FixedStepOptions(0.03f)};
    GameObject* object = engine.Tree().CreateObject("o");
};

TEST_F(TweensTest, MoveReachesTargetExactlyAfterItsDurationAndCompletesOnce) {
    int done = 0;
    engine.GetTweens().MoveLocal(object, {120, -30, 0}, 0.12f).OnComplete([&] { ++done; });
    EXPECT_EQ(engine.GetTweens().CountOn(object), 1);
    test::RunFrames(engine, 3);  // 0.09 s
    EXPECT_EQ(done, 0);
    EXPECT_NE(object->LocalPosition(), (Vec3{120, -30, 0}));
    // The fourth frame brings the time to 4 × 0.03 = 0.12 s, the whole duration, so the move ends
    // here.
    engine.Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object->LocalPosition(), (Vec3{120, -30, 0}));
    EXPECT_EQ(engine.GetTweens().CountOn(object), 0);
    // Further frames would push the count to 2 if completion were reported again.
    test::RunFrames(engine, 3);
    EXPECT_EQ(done, 1);
}

TEST_F(TweensTest, ReducedMotionEndsEveryTweenAndAnimatorStateWithinReducedSeconds) {
    engine.GetTweens().SetReducedMotion(true);
    int done = 0;
    float alpha = 0;
    engine.GetTweens().Value(object, 0, 1, 0.6f, [&](float a) { alpha = a; }).OnComplete([&] { ++done; });
    auto* anim = object->AddComponent<Animator>();
    anim->AddState({"Fading", 0.4f, nullptr, nullptr, "Shown"});
    anim->AddState({"Shown", 0, nullptr, nullptr, ""});
    // At full length neither would end in this test: four frames are 0.12 s, against 0.4 s for the
    // state and 0.6 s for the tween.
    anim->Play("Fading");
    // One frame to start, then ReducedSeconds (0.08 s: three frames of 0.03 s).
    test::RunFrames(engine, 4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(anim->CurrentStateName(), "Shown");
    // A tween already shorter keeps its own length; switched back, tweens take their time again.
    EXPECT_EQ(engine.GetTweens().MoveLocal(object, {1, 0, 0}, 0.05f).Duration(), 0.05f);
    engine.GetTweens().SetReducedMotion(false);
    EXPECT_EQ(engine.GetTweens().MoveLocal(object, {1, 0, 0}, 0.6f).Duration(), 0.6f);
}

TEST_F(TweensTest, IgnoreTimeScaleRunsWhilePaused) {
    engine.GetTime().SetTimeScale(0);
    float a = 0, b = 0;
    engine.GetTweens().Value(object, 0, 1, 0.06f, [&](float v) { a = v; }).SetIgnoreTimeScale();
    engine.GetTweens().Value(object, 0, 1, 0.06f, [&](float v) { b = v; });
    test::RunFrames(engine, 4);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(TweensTest, RotateAddsToCurrentRotationAndEasingShapesTheMiddle) {
    object->SetLocalEulerAngles({0, 0, 90});
    engine.GetTweens().RotateAdd(object, {0, 0, 90}, 0.3f);
    float linearMid = 0;
    engine.GetTweens().Value(object, 0, 10, 0.3f, [&](float v) { linearMid = v; }).SetEase(Ease::Linear);
    // With linear easing, 0.15 s of 0.3 s gives 5 of 10.
    test::RunFrames(engine, 5);  // 5 steps of 0.03 = half way
    EXPECT_NEAR(linearMid, 5, 1e-4);
    test::RunFrames(engine, 5);
    EXPECT_EQ(object->LocalEulerAngles().z, 180);
}

TEST_F(TweensTest, TweenDiesWithItsObject) {
    int done = 0;
    engine.GetTweens().MoveLocal(object, {1, 1, 0}, 0.1f).OnComplete([&] { ++done; });
    // Destroyed before the first step; the ten frames that follow cover 0.3 s, well past the
    // tween's 0.1 s.
    engine.Tree().Destroy(object);
    test::RunFrames(engine, 10);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine.GetTweens().RunningCount(), 0);
}

}  // namespace
}  // namespace pf
