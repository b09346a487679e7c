#include "platform/animator.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/tweens.h"

namespace pf {

void Animator::AddState(State state) {
    bool first = _states.empty();
    _states.push_back(std::move(state));
    // The first state added becomes current at once and its apply callback runs inside this call,
    // so whatever it touches must already exist.
    if (first) Enter(_states.front().name);
}

void Animator::AddTransition(Transition transition) {
    _transitions.push_back(std::move(transition));
}

void Animator::Play(std::string_view state) {
    if (Find(state)) Enter(std::string(state));
}

void Animator::SetTrigger(std::string_view name) {
    _triggers.insert(std::string(name));
    GetEngine().KeepAwake();
}

void Animator::SetBool(std::string_view name, bool value) {
    _flags[std::string(name)] = value;
    GetEngine().KeepAwake();
}

bool Animator::GetBool(std::string_view name) const {
    auto it = _flags.find(std::string(name));
    return it != _flags.end() && it->second;
}

float Animator::NormalizedTime() const {
    const State* s = Find(_current);
    if (!s || s->duration <= 0) return 1;
    return std::min(_elapsed / Length(*s), 1.0f);
}

float Animator::Length(const State& state) const {
    return GetEngine().GetTweens().Limit(state.duration);
}

const Animator::State* Animator::Find(std::string_view name) const {
    for (auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Enter(const std::string& name) {
    _current = name;
    _elapsed = 0;
    const State* s = Find(name);
    // A timed state counts frame steps: a sleeping frame loop would hand it one short step for
    // the whole sleep, while the timers started with it (a fade's load) jump to their end.
    if (s && s->duration > 0) GetEngine().KeepAwake();
    if (s && s->apply) s->apply(s->duration > 0 ? 0.0f : 1.0f);
}

bool Animator::TakeTransition() {
    // The order of adding is the priority: the first transition that fits wins, and at most one is
    // taken per step.
    for (auto& t : _transitions) {
        if (t.to == _current) continue;
        if (!t.from.empty() && std::find(t.from.begin(), t.from.end(), _current) == t.from.end()) continue;
        if (!t.trigger.empty()) {
            auto it = _triggers.find(t.trigger);
            if (it == _triggers.end()) continue;
            _triggers.erase(it);
        } else if (t.flag.empty() || GetBool(t.flag) != t.flagValue) {
            continue;
        }
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::Update() {
    TakeTransition();
    // A trigger that no transition of this state wanted would otherwise fire much later.
    _triggers.clear();

    const State* s = Find(_current);
    if (!s || s->duration <= 0) return;
    const float length = Length(*s);
    if (_elapsed >= length) return;
    auto& time = GetEngine().GetTime();
    _elapsed += useUnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime();
    float t = std::min(_elapsed / length, 1.0f);
    if (s->apply) s->apply(t);
    if (t < 1.0f) {
        GetEngine().KeepAwake();
        return;
    }
    // Copies: the end event may add states or destroy this object.
    auto onEnd = s->onEnd;
    auto next = s->next;
    if (!next.empty()) Enter(next);
    if (onEnd) onEnd();
}

}  // namespace pf
