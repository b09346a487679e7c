/*
 * Advances timed animations of game objects and plain values, one pass per frame. The factory
 * methods capture start values when called and hand Add a callback that turns eased progress into
 * a write; Add stores the tween and returns it for chained setup. Tweens::Step advances the stored
 * tweens and then erases the ended ones, so a returned reference must not be used once its tween
 * has ended. Cancelling just sets the finished flag, so it can be done from a callback during the
 * pass.
 */
#include "platform/tweens.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/time.h"

namespace pf {

bool Tween::Step(float dt, float unscaledDt, long long frame) {
    if (_finished) return true;
    if (!_target) {
        _finished = true;
        return true;
    }
    // The creation frame is skipped, so the chained setters take effect first and a tween added
    // during the pass does not advance in it.
    if (frame <= _startFrame) return false;
    float step = _ignoreTimeScale ? unscaledDt : dt;
    if (_delay > 0) {
        _delay -= step;
        if (_delay > 0) return false;
        // Time beyond the delay goes into the animation: with 0.05 s of delay left, a 0.08 s step
        // leaves 0.03 s.
        step = -_delay;
        _delay = 0;
    }
    _elapsed += step;
    float t = _duration <= 0 ? 1.0f : std::min(_elapsed / _duration, 1.0f);
    _apply(Evaluate(_ease, t));
    if (t >= 1.0f) {
        _finished = true;
        // The apply call may have destroyed the target, so it is checked again.
        if (_onComplete && _target) _onComplete();
        return true;
    }
    return false;
}

Tween& Tweens::Add(GameObject* target, float duration, Tween::Apply apply, Ease ease) {
    // The reduced-motion limit is applied once, here; changing the setting later leaves running
    // tweens as they are.
    auto* t = new Tween(target, Limit(duration), std::move(apply), _time.FrameCount());
    t->_ease = ease;
    _tweens.emplace_back(t);
    return *t;
}

Tween& Tweens::MoveLocal(GameObject* target, Vec3 to, float duration) {
    Handle<GameObject> h(target);
    Vec3 from = target->LocalPosition();
    return Add(
        target, duration,
        [h, from, to](float e) {
            if (auto* o = h.Get()) o->SetLocalPosition(Vec3::Lerp(from, to, e));
        },
        Ease::OutSine);
}

Tween& Tweens::Move(GameObject* target, Vec3 worldTo, float duration) {
    Handle<GameObject> h(target);
    Vec3 from = target->Position();
    return Add(
        target, duration,
        [h, from, worldTo](float e) {
            if (auto* o = h.Get()) o->SetPosition(Vec3::Lerp(from, worldTo, e));
        },
        Ease::OutSine);
}

Tween& Tweens::RotateAdd(GameObject* target, Vec3 degrees, float duration) {
    Handle<GameObject> h(target);
    Vec3 from = target->LocalEulerAngles();
    return Add(
        target, duration,
        [h, from, degrees](float e) {
            // Angles are not wrapped here: 720 degrees is written as two full turns.
            if (auto* o = h.Get()) o->SetLocalEulerAngles(from + degrees * e);
        },
        Ease::OutQuad);
}

Tween& Tweens::Value(GameObject* host, float from, float to, float duration,
                     std::function<void(float)> onUpdate) {
    return Add(
        host, duration, [from, to, f = std::move(onUpdate)](float e) { f(from + (to - from) * e); },
        Ease::OutSine);
}

Tween& Tweens::ColorTo(GameObject* host, Color from, Color to, float duration,
                       std::function<void(Color)> onUpdate) {
    return Add(
        host, duration, [from, to, f = std::move(onUpdate)](float e) { f(Color::Lerp(from, to, e)); },
        Ease::OutQuad);
}

Tween& Tweens::Custom(GameObject* host, float duration, Tween::Apply apply, Ease ease) {
    return Add(host, duration, std::move(apply), ease);
}

int Tweens::CountOn(const GameObject* target) const {
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), [target](auto& t) {
        return !t->_finished && t->_target.Get() == target;
    }));
}

void Tweens::CancelOn(const GameObject* target) {
    for (auto& t : _tweens)
        if (t->_target.Get() == target) t->_finished = true;
}

void Tweens::CancelAll() {
    for (auto& t : _tweens) t->_finished = true;
}

int Tweens::RunningCount() const {
    return static_cast<int>(
        std::count_if(_tweens.begin(), _tweens.end(), [](auto& t) { return !t->_finished; }));
}

void Tweens::Step() {
    const float dt = _time.DeltaTime();
    const float udt = _time.UnscaledDeltaTime();
    const long long frame = _time.FrameCount();
    // Completion callbacks may start new tweens; those are appended and wait for the next frame.
    for (std::size_t i = 0; i < _tweens.size(); ++i) _tweens[i]->Step(dt, udt, frame);
    std::erase_if(_tweens, [](auto& t) { return t->_finished; });
}

}  // namespace pf
