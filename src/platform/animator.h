#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"

namespace pf {

// A small state machine for UI animations. Each state lasts a duration (cut short, as tweens are,
// when the player reduces motion), drives the look through
// its apply callback (progress 0..1) and, when its time runs out, calls its end event and moves
// on to its next state. Transitions are taken on triggers (consumed when used, dropped at the end
// of the step otherwise) or on flags (kept until changed).
class Animator : public Component {
public:
    struct State {
        std::string name;
        float duration = 0;                // 0: a resting state that never ends by itself
        std::function<void(float)> apply;  // eased progress of the state
        std::function<void()> onEnd;       // the animation event at the state's end
        std::string next;                  // taken when the duration has run out
    };
    struct Transition {
        std::vector<std::string> from;  // empty: from any other state
        std::string to;
        std::string trigger;  // taken when this trigger is set, or
        std::string flag;     // when this flag equals flagValue
        bool flagValue = true;
    };

    void AddState(State state);
    void AddTransition(Transition transition);
    // Enters a state at once, without its end event for the state left.
    void Play(std::string_view state);

    // A trigger or flag set after this frame's step is taken in the next one: the frame loop
    // stays awake for it, as it does while a timed state runs.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name) { _triggers.erase(std::string(name)); }
    bool IsTriggerSet(std::string_view name) const { return _triggers.contains(std::string(name)); }
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    const std::string& CurrentStateName() const { return _current; }
    bool IsInState(std::string_view name) const { return _current == name; }
    // Progress of the current state, 0..1 (1 for a resting state).
    float NormalizedTime() const;

    // Seconds of game time per step; a UI animator could run on real time instead.
    bool useUnscaledTime = false;

protected:
    void Update() override;

private:
    const State* Find(std::string_view name) const;
    // The state's duration as played: shortened when motion is reduced (Tweens::Limit).
    float Length(const State& state) const;
    bool TakeTransition();
    void Enter(const std::string& name);

    std::vector<State> _states;
    std::vector<Transition> _transitions;
    std::set<std::string, std::less<>> _triggers;
    std::unordered_map<std::string, bool> _flags;
    std::string _current;
    float _elapsed = 0;
};

}  // namespace pf
