#pragma once

#include <functional>

#include "platform/easing.h"
#include "platform/handle.h"

namespace pf {

class GameObject;

// One running animation. Created by Tweens; configure it right after creation with the chained
// setters. It dies with its target object: a tween whose target is destroyed stops silently.
class Tween {
public:
    using Apply = std::function<void(float eased)>;

    Tween& SetEase(Ease ease) {
        _ease = ease;
        return *this;
    }
    Tween& SetIgnoreTimeScale(bool ignore = true) {
        _ignoreTimeScale = ignore;
        return *this;
    }
    Tween& OnComplete(std::function<void()> done) {
        _onComplete = std::move(done);
        return *this;
    }
    Tween& SetDelay(float seconds) {
        _delay = seconds;
        return *this;
    }

    GameObject* Target() const { return _target.Get(); }
    float Duration() const { return _duration; }
    bool Finished() const { return _finished; }
    void Cancel() { _finished = true; }

private:
    friend class Tweens;
    Tween(GameObject* target, float duration, Apply apply, long long startFrame)
        : _target(target), _duration(duration), _apply(std::move(apply)), _startFrame(startFrame) {}
    // Returns true when the tween has ended.
    bool Step(float dt, float unscaledDt, long long frame);

    Handle<GameObject> _target;
    float _duration;
    Apply _apply;
    long long _startFrame;
    Ease _ease = Ease::OutSine;
    bool _ignoreTimeScale = false;
    float _delay = 0;
    float _elapsed = 0;
    bool _finished = false;
    std::function<void()> _onComplete;
};

}  // namespace pf
