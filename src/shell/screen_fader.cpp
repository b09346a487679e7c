/*
 * Runs the cover over a scene change: an animator drives its alpha while timers of Duration decide
 * when callbacks run and presses get through again. GotoScene fades out and then loads; the tree's
 * sceneLoaded event starts the fade-in, or notes it as waiting while a hold is open. ReleaseCover
 * then starts the noted fade when the last hold goes.
 */
#include "shell/screen_fader.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "shell/c_utils.h"
#include "shell/timer.h"

namespace pf {

namespace {
// A little shorter than Duration, so the cover is complete when the delayed load runs.
constexpr float FadeAnimationTime = 0.3f;
}  // namespace

void ScreenFader::Awake() {
    Claim(this);
    if (!anim) anim = Owner()->GetComponent<Animator>();
    Handle<ScreenFader> self(this);
    _sceneLoadedId = Tree().sceneLoaded.Add([self](int index) {
        if (self) self->OnSceneLoaded(index);
    });
}

// The tree outlives this component, so its subscription has to be taken back.
void ScreenFader::OnDestroy() {
    Tree().sceneLoaded.Remove(_sceneLoadedId);
}

void ScreenFader::FadeOut(std::function<void()> onComplete) {
    if (anim) anim->SetTrigger("fade_out");
    // Enabled at the start of the fade, so that no press lands during the animation.
    if (blockingImage) blockingImage->SetEnabled(true);
    Handle<ScreenFader> self(this);
    Timer::Schedule(this, Duration, [self, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        // The fader is tested again here because the callback before it may have destroyed it.
        if (self && self->loadingIndicator) self->loadingIndicator->SetActive(true);
    });
}

void ScreenFader::FadeIn(std::function<void()> onComplete) {
    if (anim) anim->SetTrigger("fade_in");
    if (loadingIndicator) loadingIndicator->SetActive(false);
    Handle<ScreenFader> self(this);
    Timer::Schedule(this, Duration, [self, onComplete = std::move(onComplete)] {
        // Presses stay blocked for the full 0.37 s, past the 0.3 s animation.
        if (self && self->blockingImage) self->blockingImage->SetEnabled(false);
        if (onComplete) onComplete();
    });
}

void ScreenFader::GotoScene(int index) {
    SceneTree& tree = Tree();
    // Captures the tree instead of the fader, which the load does not need.
    FadeOut([&tree, index] { CUtils::LoadScene(tree, index, false); });
}

void ScreenFader::OnSceneLoaded(int) {
    // A scene loaded without a finished fade-out has no cover to lift.
    if (!anim || !anim->IsInState(OutState)) return;
    if (_holds > 0)
        _fadeInWaiting = true;
    else
        FadeIn();
}

void ScreenFader::ReleaseCover() {
    if (_holds > 0) --_holds;
    // With two holds the first release stops here at 1 and the second fades in. If all holds go
    // before the load is reported, nothing is waiting yet and OnSceneLoaded fades in itself. A
    // surplus release leaves the count at 0.
    if (_holds > 0 || !_fadeInWaiting) return;
    _fadeInWaiting = false;
    FadeIn();
}

bool ScreenFader::Covering() const {
    const Component* image = blockingImage.Get();
    return image && image->Enabled();
}

void ScreenFader::AddFadeStates(Animator& animator, std::function<void(float)> setAlpha) {
    animator.AddState({InState, 0,
                       [setAlpha](float) {
                           if (setAlpha) setAlpha(0);
                       },
                       nullptr, ""});
    animator.AddState({"ScreenFader_FadingOut", FadeAnimationTime,
                       [setAlpha](float t) {
                           if (setAlpha) setAlpha(t);
                       },
                       nullptr, OutState});
    animator.AddState({OutState, 0,
                       [setAlpha](float) {
                           if (setAlpha) setAlpha(1);
                       },
                       nullptr, ""});
    animator.AddState({"ScreenFader_FadingIn", FadeAnimationTime,
                       [setAlpha](float t) {
                           if (setAlpha) setAlpha(1 - t);
                       },
                       nullptr, InState});
    // Each fade can also start from the opposite one, so a new request need not wait for a resting
    // state.
    animator.AddTransition(
        {{InState, "ScreenFader_FadingIn"}, "ScreenFader_FadingOut", "fade_out", "", true});
    animator.AddTransition(
        {{OutState, "ScreenFader_FadingOut"}, "ScreenFader_FadingIn", "fade_in", "", true});
}

}  // namespace pf
