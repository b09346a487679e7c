/*
 * Links a component to its owner's engine and tree; these calls go through _owner, so it must be
 * set first.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"

namespace pf {

Component::~Component() = default;

Engine& Component::GetEngine() const {
    return _owner->GetEngine();
}

SceneTree& Component::Tree() const {
    return _owner->Tree();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _owner->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled || _destroyed) return;
    _enabled = enabled;
    Tree().SceneChanged();
    // Before Awake or on an inactive object only the flag changes, with no callback from here.
    if (!_awoken || !_owner->ActiveInHierarchy()) return;
    if (enabled) {
        Tree().CallEnable(this);
    } else {
        Tree().CallDisable(this);
    }
}

// An inactive or destroyed component gets an empty handle, and the task never runs.
TaskHandle Component::StartTask(Task task) {
    if (_destroyed || !_owner->ActiveInHierarchy()) return {};
    return GetEngine().Tasks().Start(std::move(task), this);
}

void Component::StopAllTasks() {
    GetEngine().Tasks().StopOwnedBy(this);
}

}  // namespace pf
