/*
 * Drives a small three-state animator through Idle, Open and Opened to pin down its rules: a timed
 * state moves on by itself, a trigger is used up or dropped, and a flag holds its value. The state
 * callbacks write look and ends, which the tests read after stepping frames.
 */
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "shell_test_support.h"

namespace pf {
namespace {

class AnimatorTest : public ::testing::Test, protected test::ShellFixture {
protected:
    AnimatorTest() {
        anim = tree.CreateObject("Animated")->AddComponent<Animator>();
        anim->AddState({"Idle", 0, [this](float) { look = 0; }, nullptr, ""});
        // The 0.1 s state passes its progress to look, then runs its end callback and moves on to
        // Opened.
        anim->AddState({"Open", 0.1f, [this](float t) { look = t; }, [this] { ++ends; }, "Opened"});
        anim->AddState({"Opened", 0, [this](float) { look = 1; }, nullptr, ""});
        anim->AddTransition({{"Idle"}, "Open", "open", "", true});
        anim->AddTransition({{"Opened"}, "Idle", "", "closed", true});
    }

    Animator* anim = nullptr;
    float look = -1;
    int ends = 0;
};

TEST_F(AnimatorTest, ATriggeredStatePlaysOnceAndCallsItsEndEventOnce) {
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    anim->SetTrigger("open");
    Frames(3);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_GT(look, 0);
    EXPECT_LT(look, 1);
    Frames(5);
    EXPECT_EQ(anim->CurrentStateName(), "Opened");
    EXPECT_FLOAT_EQ(look, 1);
    Frames(10);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnimatorTest, ATriggerNoTransitionWantsIsDroppedNotKeptForLater) {
    anim->SetTrigger("open");
    Frames(8);
    anim->SetTrigger("open");  // Opened has no "open" transition
    anim->SetBool("closed", true);
    Frames(1);
    anim->SetBool("closed", false);
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Idle") << "the stale trigger must not reopen it";
}

TEST_F(AnimatorTest, FlagsHoldUntilChanged) {
    anim->SetTrigger("open");
    // Idle has no transition on this flag; it takes effect later, once Opened is reached.
    anim->SetBool("closed", true);
    Frames(8);
    EXPECT_EQ(anim->CurrentStateName(), "Idle") << "opened, then closed by the flag still set";
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace pf
