/*
 * Gives drawn UI elements their rectangle, their mixed colour and their alpha fades.
 * CrossFadeAlpha only records the fade and starts a task if none runs; the task then calls
 * StepFade once a frame. A _fadeDuration above zero means a fade is under way, and setting it to
 * zero ends the task's loop.
 */
#include "platform/ui/graphic.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {

RectTransform* Graphic::Rect() const {
    if (RectTransform* rt = _rect.Get(); rt && !rt->IsDestroyed()) return rt;
    RectTransform* rt = RectTransform::Ensure(Owner());
    _rect = rt;
    return rt;
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    if (duration <= 0) {
        _fadeAlpha = target;
        _fadeDuration = 0;
        return;
    }
    // Starting from the current alpha avoids a jump: a fade from 1 to 0 replaced a quarter of the
    // way through goes on from 0.75. A running task picks up the new values, so no second one is
    // started.
    _fadeFrom = _fadeAlpha;
    _fadeTo = target;
    _fadeElapsed = 0;
    _fadeDuration = duration;
    _fadeUnscaled = ignoreTimeScale;
    if (!_fadeTask.Running()) _fadeTask = StartTask(Fade());
}

Task Graphic::Fade() {
    while (_fadeDuration > 0) {
        co_await NextFrame();
        StepFade();
    }
}

Color Graphic::DrawColor() const {
    return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a * _fadeAlpha};
}

bool Graphic::HitTest(Vec3 world) const {
    return Rect()->ContainsWorldPoint(world);
}

float Graphic::PreferredSize(Axis) const {
    return -1;
}

void Graphic::StepFade() {
    // A fade set at once while the task waited for its frame has already zeroed the duration,
    // which is divided by below.
    if (_fadeDuration <= 0) return;
    const Time& time = GetEngine().GetTime();
    _fadeElapsed += _fadeUnscaled ? time.UnscaledDeltaTime() : time.DeltaTime();
    float t = _fadeElapsed / _fadeDuration;
    if (t >= 1) {
        _fadeAlpha = _fadeTo;
        _fadeDuration = 0;
    } else {
        _fadeAlpha = _fadeFrom + (_fadeTo - _fadeFrom) * t;
    }
}

void Graphic::OnEnable() {
    RectTransform::Ensure(Owner());
    MarkLayoutDirty();
    // A fade goes on where it stopped, as it would have had the graphic stepped itself.
    if (_fadeDuration > 0 && !_fadeTask.Running()) _fadeTask = StartTask(Fade());
}

void Graphic::OnDisable() {
    // Only the task stops; the fade's fields stay, so OnEnable can resume it from the same elapsed
    // time.
    _fadeTask.Stop();
    MarkLayoutDirty();
}

void Graphic::MarkLayoutDirty() {
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

}  // namespace pf
