#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/vec3.h"

namespace pf {

class SceneTree;
class Engine;

// A component class whose kind (or a base's) the engine tracks: T::KindBase names that class.
template <class T>
concept KindedComponent = requires {
    typename T::KindBase;
};

// A node of the scene: name, activity, parent and ordered children, a 2D transform (with z carried
// along), and its components. Created and destroyed only through SceneTree.
class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    SceneTree& Tree() const { return *_tree; }
    Engine& GetEngine() const;

    // Activity.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }

    // Hierarchy.
    GameObject* Parent() const { return _parent; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    GameObject* Child(int index) const { return _children[static_cast<std::size_t>(index)]; }
    const std::vector<GameObject*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    GameObject* FindChild(std::string_view name) const;  // direct children only
    GameObject* FindDescendant(std::string_view name) const;
    bool IsChildOf(const GameObject* ancestor) const;  // true for itself as well

    // Local transform. Rotation is Euler degrees; only z takes part in the 2D maths.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p);
    Vec3 LocalEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s);

    // World transform.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float WorldRotationZ() const;
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformVector(Vec3 local) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (KindedComponent<T>) {
            // The kind bit says what the class is, so no cast needs to look at type names.
            constexpr auto bit = static_cast<std::uint16_t>(T::KindBase::Kind);
            if (!(_kinds & bit)) return nullptr;
            for (auto& c : _components) {
                if (!(c->Kinds() & bit) || c->IsDestroyed()) continue;
                if constexpr (std::is_same_v<typename T::KindBase, T>)
                    return static_cast<T*>(c.get());
                else if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
            }
            return nullptr;
        } else {
            for (auto& c : _components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
            return nullptr;
        }
    }
    // Whether a live component of this kind may be here (a destroyed one counts until the end of
    // its frame); a quick test before looking.
    bool MayHave(ComponentKind kind) const { return (_kinds & static_cast<std::uint16_t>(kind)) != 0; }
    // Each live component of T's kind, as a T (the kind bit guarantees it).
    template <class T, class F>
    void ForEachOfKind(F&& f) const {
        if (!MayHave(T::Kind)) return;
        for (auto& c : _components)
            if (c->Is(T::Kind) && !c->IsDestroyed()) f(static_cast<T*>(c.get()));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto* child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Raised after the local transform or the parent changed (used by layout).
    std::uint32_t TransformVersion() const { return _transformVersion; }

private:
    friend class SceneTree;
    friend class Component;
    GameObject(SceneTree& tree, std::string name);

    struct Affine {
        // x' = a*x + c*y + tx ; y' = b*x + d*y + ty ; z' = z*sz + tz
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;
        Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z * sz + tz}; }
        Affine Then(const Affine& local) const;  // this * local
        Affine Inverse() const;
    };

    void Attach(std::unique_ptr<Component> component);
    void RefreshKinds();
    const Affine& WorldMatrix() const;
    Affine LocalMatrix() const;
    void MarkWorldDirty();
    void RefreshActiveInHierarchy();

    SceneTree* _tree;
    std::string _name;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::uint16_t _kinds = 0;  // every kind among the components
    Vec3 _localPosition;
    Vec3 _localEuler;
    Vec3 _localScale{1, 1, 1};
    mutable Affine _world;
    mutable bool _worldDirty = true;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyed = false;
    bool _pendingDestroy = false;
    bool _persistent = false;
    std::uint32_t _transformVersion = 0;
};

}  // namespace pf
