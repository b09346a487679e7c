/*
 * Follows toast messages through showing, fading out and queueing, by stepping game time and
 * reading the text, the box and the animator's flag. The fixture builds the object tree by hand. A
 * message stays for its own time plus 0.75 s of hiding, and only then is the queue looked at,
 * where messages that waited over two seconds are dropped.
 */
#include <gtest/gtest.h>

#include "shell/toast.h"
#include "shell_test_support.h"

namespace pf {
namespace {

class ToastTest : public ::testing::Test, protected test::ShellFixture {
protected:
    ToastTest() {
        GameObject* canvas = test::MakeCanvas(tree);
        auto* rt = RectTransform::Create(tree, "Toast", canvas);
        auto* box = RectTransform::Create(tree, "Box", rt->Owner());
        auto* label = RectTransform::Create(tree, "Message", box->Owner());
        text = label->Owner()->AddComponent<Text>();
        text->SetWrap(false);
        // The box starts hidden, so finding it active later proves that ShowMessage switched it
        // on.
        box->Owner()->SetActive(false);
        auto* anim = rt->Owner()->AddComponent<Animator>();
        Toast::AddToastStates(*anim, nullptr);
        toast = rt->Owner()->AddComponent<Toast>();
        toast->box = box;
        toast->message = text;
        boxRect = box;
    }

    Toast* toast = nullptr;
    Text* text = nullptr;
    RectTransform* boxRect = nullptr;
};

TEST_F(ToastTest, AMessageShowsSizesItsBoxAndHidesAfterItsTime) {
    toast->ShowMessage("No internet connection", 2);
    EXPECT_TRUE(boxRect->Owner()->ActiveSelf());
    EXPECT_EQ(text->GetText(), "No internet connection");
    Seconds(0.2f);
    // The box follows the text's preferred size plus a fixed margin of 30 across and 28 down.
    EXPECT_NEAR(boxRect->Size().x, text->PreferredWidth() + 30, 0.01);
    EXPECT_NEAR(boxRect->Size().y, text->PreferredHeight() + 28, 0.01);
    EXPECT_TRUE(toast->anim->GetBool("show"));

    Seconds(1.9f);  // 2.1 s: hiding
    EXPECT_FALSE(toast->anim->GetBool("show"));
    EXPECT_TRUE(toast->isShowing) << "still fading out";
    Seconds(0.8f);
    EXPECT_FALSE(toast->isShowing);
    EXPECT_FALSE(boxRect->Owner()->ActiveSelf());
}

TEST_F(ToastTest, AMessageWaitsForTheOneOnScreenWhenThatTakesUnderTwoSeconds) {
    toast->ShowMessage("first", 0.5f);
    toast->ShowMessage("second", 2);
    EXPECT_EQ(text->GetText(), "first");
    // The first message is gone at 1.25 s, when the second has waited 1.25 s and is still fresh
    // enough to show.
    Seconds(1.3f);  // 0.5 s shown + 0.75 s hiding
    EXPECT_EQ(text->GetText(), "second");
    EXPECT_TRUE(toast->isShowing);
    EXPECT_TRUE(toast->queue.empty());
}

TEST_F(ToastTest, AMessageThatWaitedMoreThanTwoSecondsIsDropped) {
    // The game's own messages last 2 s, so one asked for meanwhile is never seen.
    toast->ShowMessage("first", 2);
    toast->ShowMessage("second", 2);
    // The second message's turn comes at 2.75 s, after a wait of the same length, which is over
    // the limit.
    Seconds(3);
    EXPECT_FALSE(toast->isShowing);
    EXPECT_TRUE(toast->queue.empty());
    EXPECT_EQ(text->GetText(), "first");
}

TEST_F(ToastTest, OnlyTheStaleMessagesAreDroppedFromTheQueue) {
    toast->ShowMessage("first", 2);
    toast->ShowMessage("stale", 2);
    Seconds(1.5f);
    toast->ShowMessage("fresh", 2);
    Seconds(1.5f);  // first hidden at 2.75 s; stale waited 2.75 s, fresh 1.25 s
    EXPECT_EQ(text->GetText(), "fresh");
    EXPECT_TRUE(toast->isShowing);
}

}  // namespace
}  // namespace pf
