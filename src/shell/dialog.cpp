/*
 * Drives a modal dialog through its Animator: Show and Close only set a trigger, and the states
 * added by AddDialogStates do the scaling and fading. The end of an animation calls the
 * DialogAnimationEvent on the animated child, while OnShowComplete and OnCloseComplete keep
 * isShowing. Update turns the back key and presses outside the panel into calls of Close.
 */
#include "shell/dialog.h"

#include <algorithm>

#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/text.h"
#include "services/ads_controller.h"
#include "shell/dialog_animation_event.h"
#include "shell/timer.h"

namespace pf {

namespace {
constexpr float AnimationTime = 0.2f;
constexpr float HiddenScale = 0.8f;
constexpr const char* HiddenState = "Dialog_Hidden";
constexpr const char* ShowState = "Dialog_Show";
constexpr const char* ShownState = "Dialog_Shown";
constexpr const char* HideState = "Dialog_Hide";
}  // namespace

void Dialog::Awake() {
    if (!anim) anim = Owner()->GetComponent<Animator>();
    // The keyboard stays inside an open dialog.
    if (!Owner()->GetComponent<FocusScope>()) Owner()->AddComponent<FocusScope>();
}

void Dialog::Start() {}

// onDialogOpened goes out as the animation is triggered, not when it ends; isShowing is still
// false at that point.
void Dialog::Show() {
    if (anim) anim->SetTrigger("show");
    onDialogOpened.Invoke(this);
}

void Dialog::Close() {
    if (anim) anim->SetTrigger("hide");
}

void Dialog::OnShowComplete() {
    isShowing = true;
}

// isShowing drops before the event goes out, so a listener that reads it already sees the dialog
// as closed.
void Dialog::OnCloseComplete() {
    isShowing = false;
    onDialogClosed.Invoke(this);
}

// onDialogClosed is not raised here, so whoever waits for that event is not told.
void Dialog::Hide() {
    Owner()->SetActive(false);
    isShowing = false;
}

void Dialog::Update() {
    Input& input = GetEngine().GetInput();
    // A full-window advert over the dialog takes its keys and presses.
    if (AdsController::IsFullWindowShown()) return;
    // Unlike the press below, the key does not wait for isShowing, so it can turn back a show that
    // is still running.
    if (enableEscape && input.BackPressed()) Close();
    if (input.GetPointerDown() && isShowing && !PointerOverBackground()) {
        // The close runs from a zero-delay timer, not inside this Update; the handle covers a
        // dialog destroyed in between.
        Handle<Dialog> self(this);
        Timer::Schedule(this, 0, [self] {
            if (self) self->Close();
        });
    }
}

bool Dialog::PointerOverBackground() const {
    GameObject* panel = background.Get();
    auto* events = EventSystem::Current(Tree());
    if (!panel || !events) return false;
    // The panel may be anywhere among the hits, so a press on a button lying over it still counts
    // as inside.
    for (const RaycastResult& hit : events->RaycastAll(GetEngine().GetInput().PointerPosition()))
        if (hit.gameObject.Get() == panel) return true;
    return false;
}

void Dialog::PutText(GameObject* object, std::string_view text) {
    if (!object) return;
    if (auto* label = object->GetComponent<Text>()) label->SetText(std::string(text));
}

void Dialog::AddDialogStates(Animator& animator, GameObject& animated, std::function<void(float)> setLook) {
    Handle<GameObject> child(&animated);
    auto look = [child, setLook](float visibility, Ease ease) {
        GameObject* o = child.Get();
        if (!o) return;
        o->SetActive(visibility > 0);
        // An eased value of 0.5 gives 0.8 + 0.2 * 0.5 = 0.9. Only the scale is eased; setLook gets
        // the plain visibility.
        float s = HiddenScale + (1 - HiddenScale) * Evaluate(ease, visibility);
        o->SetLocalScale({s, s, 1});
        if (setLook) setLook(visibility);
    };
    // Looked up when an animation ends, so the event component may be added after this call.
    auto event = [child] { return child ? child->GetComponent<DialogAnimationEvent>() : nullptr; };
    animator.AddState({HiddenState, 0, [look](float) { look(0, Ease::Linear); }, nullptr, ""});
    animator.AddState({ShowState, AnimationTime, [look](float t) { look(t, Ease::OutBack); },
                       [event] {
                           if (auto* e = event()) e->OnDialogShowComplete();
                       },
                       ShownState});
    animator.AddState({ShownState, 0, [look](float) { look(1, Ease::Linear); }, nullptr, ""});
    animator.AddState({HideState, AnimationTime, [look](float t) { look(1 - t, Ease::OutSine); },
                       [event] {
                           if (auto* e = event()) e->OnDialogCloseComplete();
                       },
                       HiddenState});
    // Each trigger also works halfway through the opposite animation: "show" can interrupt a hide
    // and "hide" a show.
    animator.AddTransition({{HiddenState, HideState}, ShowState, "show", "", true});
    animator.AddTransition({{ShowState, ShownState}, HideState, "hide", "", true});
}

}  // namespace pf
