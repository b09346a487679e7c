#pragma once

#include <cstdint>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/task.h"

namespace pf {

class GameObject;
class Engine;
class SceneTree;

// The kinds of component the engine's frame work looks for, one bit each, so that finding them
// takes no cast. A class of a kind says so in its constructor and names itself KindBase.
enum class ComponentKind : std::uint16_t {
    RectTransform = 1 << 0,
    Graphic = 1 << 1,
    CanvasGroup = 1 << 2,
    RectMask = 1 << 3,
    LayoutGroup = 1 << 4,
    ContentSizeFitter = 1 << 5,
    PointerHandler = 1 << 6,
    Canvas = 1 << 7,
    Selectable = 1 << 8,
    ScrollRect = 1 << 9,
};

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

    // The kinds this component is (its class's and its bases').
    std::uint16_t Kinds() const { return _kinds; }
    bool Is(ComponentKind kind) const { return (_kinds & static_cast<std::uint16_t>(kind)) != 0; }

protected:
    Component() = default;
    void AddKind(ComponentKind kind) { _kinds |= static_cast<std::uint16_t>(kind); }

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
    std::uint16_t _kinds = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool _destroyed = false;
};

}  // namespace pf
