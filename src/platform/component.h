#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/task.h"

namespace pf {

class GameObject;
class Engine;
class SceneTree;

// Behaviour attached to a GameObject. The engine calls the steps in this order: Awake when the
// component first finds its object active, OnEnable, Start before its first Update, then every
// frame Update and LateUpdate, OnDisable when it or its object stops being active, OnDestroy.
class Component : public Object {
public:
    ~Component() override;

    GameObject* Owner() const { return _owner; }
    Engine& GetEngine() const;
    SceneTree& Tree() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyed; }

    // Starts a frame-stepped task owned by this component: it runs its first step at once and
    // is stopped when the object is deactivated or destroyed.
    TaskHandle StartTask(Task task);
    void StopAllTasks();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Whether Update or LateUpdate are overridden matters for speed only: the tree skips
    // components that say they need neither.
    virtual bool WantsUpdate() const { return true; }

private:
    friend class GameObject;
    friend class SceneTree;

    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool _destroyed = false;
};

}  // namespace pf
