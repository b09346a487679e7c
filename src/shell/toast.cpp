/*
 * Queues text messages and shows them one after another, with Timer tasks for the delayed steps.
 * ShowMessage appends an entry and calls ShowOldest, which starts one only if none is showing.
 * Show schedules HideToast, whose own delayed step clears isShowing and calls ShowOldest again, so
 * the queue drains itself. AddToastStates supplies the animator states that follow the flag set by
 * Show and HideToast.
 */
#include "shell/toast.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "shell/timer.h"

namespace pf {

namespace {
constexpr float FadeTime = 0.25f;
constexpr float TextWidthPadding = 30;
constexpr float TextHeightPadding = 28;
}  // namespace

void Toast::Awake() {
    Claim(this);
    if (!anim) anim = Owner()->GetComponent<Animator>();
}

float Toast::Now() const {
    return static_cast<float>(GetEngine().GetTime().GameTime());
}

void Toast::ShowMessage(const std::string& msg, float duration) {
    queue.push_back({msg, duration, Now()});
    ShowOldest();
}

void Toast::ShowOldest() {
    while (!queue.empty() && !isShowing) {
        AToast next = queue.front();
        queue.pop_front();
        // With MaxWait at 2, a message queued at 10 s and reached at 12.5 s is dropped (10 <
        // 10.5), while one reached at exactly 12 s is still shown.
        if (next.requestTime < Now() - MaxWait) continue;
        Show(next);
        return;
    }
}

void Toast::Show(const AToast& toast) {
    _shown.push_back(toast.msg);
    SetChildrenActive(true);
    if (message) message->SetText(toast.msg);
    // The delayed steps capture a handle instead of this and test it before use, so they do
    // nothing once the toast is gone.
    Handle<Toast> self(this);
    // The label's size is only right once the layout has seen the new text.
    Timer::Schedule(this, 0.1f, [self] {
        if (!self || !self->box || !self->message) return;
        self->box->SetSize({self->message->PreferredWidth() + TextWidthPadding,
                            self->message->PreferredHeight() + TextHeightPadding});
    });
    if (anim) anim->SetBool("show", true);
    Timer::Schedule(this, toast.duration, [self] {
        if (self) self->HideToast();
    });
    isShowing = true;
}

void Toast::HideToast() {
    if (anim) anim->SetBool("show", false);
    Handle<Toast> self(this);
    // isShowing stays true during this wait, so a message arriving meanwhile is only queued. The
    // 0.75 s also outlast the 0.25 s fade, so the children are switched off after it has ended.
    Timer::Schedule(this, HideTime, [self] {
        if (!self) return;
        self->SetChildrenActive(false);
        self->isShowing = false;
        self->ShowOldest();
    });
}

void Toast::SetChildrenActive(bool active) {
    // Only the children are switched; the toast's own object, which hosts the timer tasks, is left
    // alone.
    for (GameObject* child : Owner()->Children()) child->SetActive(active);
}

void Toast::AddToastStates(Animator& animator, std::function<void(float)> setAlpha) {
    auto alpha = [setAlpha](float a) {
        if (setAlpha) setAlpha(a);
    };
    animator.AddState({"Toast_Hidden", 0, [alpha](float) { alpha(0); }, nullptr, ""});
    animator.AddState({"Toast_Appearing", FadeTime, [alpha](float t) { alpha(t); }, nullptr, "Toast_Shown"});
    animator.AddState({"Toast_Shown", 0, [alpha](float) { alpha(1); }, nullptr, ""});
    animator.AddState(
        {"Toast_Disappearing", FadeTime, [alpha](float t) { alpha(1 - t); }, nullptr, "Toast_Hidden"});
    // Appearing can also start from the fade-out, so setting the flag again does not have to wait
    // for the hidden state.
    animator.AddTransition({{"Toast_Hidden", "Toast_Disappearing"}, "Toast_Appearing", "", "show", true});
    animator.AddTransition({{"Toast_Appearing", "Toast_Shown"}, "Toast_Disappearing", "", "show", false});
}

}  // namespace pf
