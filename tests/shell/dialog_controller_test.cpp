/*
 * Follows dialogs from the show request through their animations to the close, with one controller
 * that keeps the open dialogs in a list and the front one in current. Showing and closing are
 * finished by the animations, so the tests step frames between a call and the results that depend
 * on them. The show modes differ in what happens to a dialog already open: it is replaced and
 * later restored, hidden at once, covered, or left alone while the newcomer is destroyed. Later
 * tests add the overlay, a scene load and the message dialogs with their click sounds.
 */
#include <gtest/gtest.h>

#include "shell/dialog_overlay.h"
#include "shell/ok_dialog.h"
#include "shell/yes_no_dialog.h"
#include "shell_test_support.h"

namespace pf {
namespace {

constexpr Vec2 PanelCentre{640, 360};  // the middle of the 1280 × 720 screen
constexpr Vec2 OutsidePanel{40, 40};
constexpr int AnimationFrames = 16;  // comfortably more than the 0.2 s animation

class DialogControllerTest : public ::testing::Test, protected test::ShellFixture {
protected:
    GameObject* canvas = test::MakeCanvas(tree);
    DialogController* controller = test::MakeController(tree);
    Dialog* settings = test::MakeDialog(tree, canvas, DialogType::Settings);
    Dialog* rate = test::MakeDialog(tree, canvas, DialogType::RateGame);
};

TEST_F(DialogControllerTest, ShowAnimatesInAndReportsShowingOnlyAtTheEnd) {
    controller->ShowDialog(DialogType::Settings, DialogShow::DoNotShowIfOthersShowing);
    // Two frames fall inside the 0.2 s animation: the dialog is already current but does not yet
    // report showing.
    Frames(2);
    EXPECT_EQ(controller->current, settings);
    EXPECT_FALSE(settings->isShowing);
    Frames(AnimationFrames);
    EXPECT_TRUE(settings->isShowing);
}

TEST_F(DialogControllerTest, ReplaceCurrentClosesTheOpenDialogAndReturnsToItAfterwards) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    // The list holds both dialogs while rate is in front, drops to one when rate closes and
    // settings returns, and is empty after settings closes.
    controller->ShowDialog(rate, DialogShow::ReplaceCurrent);
    Frames(AnimationFrames);
    // Settings has animated out; its close report came while rate was current and was ignored.
    EXPECT_FALSE(settings->isShowing);
    EXPECT_TRUE(rate->isShowing);
    EXPECT_EQ(controller->current, rate);
    ASSERT_EQ(controller->dialogs.size(), 2u);

    rate->Close();
    Frames(2 * AnimationFrames);  // rate animates out, then settings animates in
    EXPECT_FALSE(rate->isShowing);
    EXPECT_EQ(controller->current, settings);
    EXPECT_TRUE(settings->isShowing) << "settings plays its show animation again";
    ASSERT_EQ(controller->dialogs.size(), 1u);

    settings->Close();
    Frames(AnimationFrames);
    EXPECT_FALSE(controller->IsDialogShowing());
    EXPECT_TRUE(controller->dialogs.empty());
}

TEST_F(DialogControllerTest, DoNotShowIfOthersShowingDestroysTheRequestedDialog) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(1);
    // The handle turns false once its dialog is destroyed, where the raw pointer rate would
    // dangle.
    Handle<Dialog> requested(rate);
    controller->ShowDialog(DialogType::RateGame, DialogShow::DoNotShowIfOthersShowing);
    EXPECT_EQ(controller->current, settings);
    Frames(1);
    EXPECT_FALSE(requested);
    EXPECT_EQ(DialogController::GetDialog(tree, DialogType::RateGame), nullptr);
    EXPECT_EQ(controller->dialogs.size(), 1u);
}

TEST_F(DialogControllerTest, StackHidesTheCurrentDialogAtOnce) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    controller->ShowDialog(rate, DialogShow::Stack);
    // No frame is stepped here: unlike a replaced dialog, a stacked one is hidden inside the call,
    // without waiting for an animation.
    EXPECT_FALSE(settings->Owner()->ActiveSelf());
    EXPECT_FALSE(settings->isShowing);
    EXPECT_EQ(controller->current, rate);
}

TEST_F(DialogControllerTest, ACloseReportOfADialogThatIsNotCurrentChangesNothing) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    controller->ShowDialog(rate, DialogShow::OverCurrent);
    // Reports the close by hand for the covered dialog; acting on it would take rate out of
    // current or shorten the list.
    settings->OnCloseComplete();
    EXPECT_EQ(controller->current, rate);
    EXPECT_EQ(controller->dialogs.size(), 2u);
}

TEST_F(DialogControllerTest, ATapOutsideThePanelClosesTheDialogOneFrameLater) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    Press(OutsidePanel);
    // After one frame the dialog is still shown, and two frames later it is in its hide state, so
    // callers cannot expect the close in the frame of the tap.
    Frames(1);
    EXPECT_TRUE(settings->anim->IsInState("Dialog_Shown")) << "the close is scheduled, not done";
    Frames(2);
    EXPECT_TRUE(settings->anim->IsInState("Dialog_Hide"));
    Frames(AnimationFrames);
    EXPECT_FALSE(controller->IsDialogShowing());
}

TEST_F(DialogControllerTest, ATapOnThePanelDoesNotClose) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    Press(PanelCentre);
    Frames(AnimationFrames);
    EXPECT_TRUE(settings->isShowing);
    EXPECT_TRUE(settings->anim->IsInState("Dialog_Shown"));
}

TEST_F(DialogControllerTest, ATapDuringTheShowAnimationDoesNotClose) {
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(3);
    // Three frames in, the show animation is still running. The tap is dropped rather than
    // remembered, so the dialog is still open after the animation ends.
    Press(OutsidePanel);
    Frames(AnimationFrames);
    EXPECT_TRUE(settings->isShowing);
    EXPECT_EQ(controller->current, settings);
}

struct EscapeCase {
    const char* name;
    bool enableEscape;
    bool closes;
};
class DialogEscape : public DialogControllerTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(DialogEscape, TheBackKeyClosesOnlyWhenEscapeIsEnabled) {
    settings->enableEscape = GetParam().enableEscape;
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    Back();
    Frames(AnimationFrames);
    // closes is the expected result, so both showing flags must be its opposite: enabled gives
    // false, disabled gives true.
    EXPECT_EQ(controller->IsDialogShowing(), !GetParam().closes);
    EXPECT_EQ(settings->isShowing, !GetParam().closes);
}
INSTANTIATE_TEST_SUITE_P(Modes, DialogEscape,
                         ::testing::Values(EscapeCase{"enabled", true, true},
                                           EscapeCase{"disabled", false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(DialogControllerTest, OverlayIsOnFromTheFirstDialogUntilTheLastHasClosed) {
    auto* overlay = RectTransform::Create(tree, "Overlay", canvas)->Owner();
    overlay->SetSiblingIndex(0);
    auto* image = overlay->AddComponent<Image>();
    // Switched off beforehand, so finding it on later is the overlay's doing.
    image->SetEnabled(false);
    overlay->AddComponent<DialogOverlay>();
    Frames(1);
    EXPECT_FALSE(image->Enabled());

    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    // Checked with no frame in between, so the overlay must react during the show call.
    EXPECT_TRUE(image->Enabled());
    Frames(AnimationFrames);
    controller->ShowDialog(rate, DialogShow::ReplaceCurrent);
    Frames(AnimationFrames);
    rate->Close();
    Frames(AnimationFrames);
    EXPECT_TRUE(image->Enabled()) << "settings came back: one dialog is still open";
    settings->Close();
    Frames(AnimationFrames);
    EXPECT_FALSE(image->Enabled());
}

TEST_F(DialogControllerTest, SceneLoadEmptiesTheStackAndDropsTheDialogsCallbacks) {
    tree.RegisterScene(1, "Next", [](SceneTree&) {});
    // The parent is the canvas. Without keeping it, the load would destroy settings and the checks
    // below would read a dead object.
    tree.DontDestroyOnLoad(settings->Owner()->Parent());  // keep the dialog to look at it
    controller->ShowDialog(settings, DialogShow::DoNotShowIfOthersShowing);
    tree.LoadSceneNow(1);
    EXPECT_TRUE(controller->dialogs.empty());
    EXPECT_TRUE(settings->onDialogClosed.Empty());
    EXPECT_EQ(controller->current, settings) << "current is left as it was";
}

class MessageDialogTest : public DialogControllerTest {
protected:
    Sound* sound = test::MakeSound(tree);
    OkDialog* ok = test::MakeDialog<OkDialog>(tree, canvas, DialogType::Ok);
    YesNoDialog* yesNo = test::MakeDialog<YesNoDialog>(tree, canvas, DialogType::YesNo);
    std::vector<std::string> order;

    // What was heard and done, in order.
    void RecordActionBetweenSounds() {
        // Effects lists the sounds played so far, so its size at this moment tells whether the
        // click came before or after the action.
        order.push_back("action after " + std::to_string(Effects().size()) + " sounds");
    }
};

TEST_F(MessageDialogTest, OkPlaysTheClickSoundBeforeAndAfterItsAction) {
    controller->ShowOkDialog(
        "Title", "Message", [this] { RecordActionBetweenSounds(); }, DialogShow::DoNotShowIfOthersShowing);
    Frames(AnimationFrames);
    ok->OnOkClick();
    // One sound at the time of the action and two in total put one click on each side of it.
    EXPECT_EQ(order, (std::vector<std::string>{"action after 1 sounds"}));
    EXPECT_EQ(Effects(), (std::vector<std::string>{"button_default", "button_default"}));
    Frames(AnimationFrames);
    EXPECT_FALSE(controller->IsDialogShowing());
}

TEST_F(MessageDialogTest, YesAndNoPlayTheClickSoundOnceAfterTheirAction) {
    for (bool yes : {true, false}) {
        // Both passes share the recorder and the list, so each must start from empty for the
        // counts of 0 and 1 to hold.
        engine.GetAudio().ClearRecords();
        order.clear();
        controller->ShowYesNoDialog(
            "", "Sure?", [this] { RecordActionBetweenSounds(); }, [this] { RecordActionBetweenSounds(); },
            DialogShow::DoNotShowIfOthersShowing);
        Frames(AnimationFrames);
        yes ? yesNo->OnYesClick() : yesNo->OnNoClick();
        EXPECT_EQ(order, (std::vector<std::string>{"action after 0 sounds"})) << (yes ? "yes" : "no");
        EXPECT_EQ(Effects(), (std::vector<std::string>{"button_default"}));
        Frames(AnimationFrames);
        EXPECT_FALSE(controller->IsDialogShowing());
    }
}

TEST_F(MessageDialogTest, OkDialogWithoutAnyInTheSceneIsAWarningNotACrash) {
    tree.Destroy(ok->Owner());
    // The frame lets the pending destruction finish, so the request below finds no dialog of its
    // type.
    Frames(1);
    controller->ShowOkDialog("t", "m", nullptr, DialogShow::DoNotShowIfOthersShowing);
    EXPECT_FALSE(controller->IsDialogShowing());
    EXPECT_FALSE(engine.GetLog().TakeProblems().empty());
}

}  // namespace
}  // namespace pf
