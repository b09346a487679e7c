#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/tween.h"
#include "platform/vec3.h"

namespace pf {

class GameObject;
class Time;

// The tweening service. Every tween is tied to a target object; it starts advancing on the
// frame after it is created. Move and value tweens ease out (sine) unless told otherwise.
//
// With motion reduced (a player's setting) every tween, and every animator state, lasts at most
// ReducedSeconds: fades, slides and turns still end where they would, nearly at once.
class Tweens {
public:
    static constexpr float ReducedSeconds = 0.08f;

    explicit Tweens(const Time& time) : _time(time) {}

    void SetReducedMotion(bool reduced) { _reducedMotion = reduced; }
    bool ReducedMotion() const { return _reducedMotion; }
    // How long an animation of that many seconds plays.
    float Limit(float seconds) const { return _reducedMotion ? std::min(seconds, ReducedSeconds) : seconds; }

    Tween& MoveLocal(GameObject* target, Vec3 to, float duration);
    Tween& Move(GameObject* target, Vec3 worldTo, float duration);
    // Adds the given Euler degrees to the local rotation over the duration (ease out quad).
    Tween& RotateAdd(GameObject* target, Vec3 degrees, float duration);
    Tween& Value(GameObject* host, float from, float to, float duration, std::function<void(float)> onUpdate);
    Tween& ColorTo(GameObject* host, Color from, Color to, float duration,
                   std::function<void(Color)> onUpdate);
    // Anything else: apply receives the eased progress 0..1 each step.
    Tween& Custom(GameObject* host, float duration, Tween::Apply apply, Ease ease = Ease::OutSine);

    int CountOn(const GameObject* target) const;
    bool IsTweening(const GameObject* target) const { return CountOn(target) > 0; }
    void CancelOn(const GameObject* target);
    void CancelAll();
    int RunningCount() const;

    void Step();  // tween phase of the frame

private:
    Tween& Add(GameObject* target, float duration, Tween::Apply apply, Ease ease);

    const Time& _time;
    std::vector<std::unique_ptr<Tween>> _tweens;
    bool _reducedMotion = false;
};

}  // namespace pf
