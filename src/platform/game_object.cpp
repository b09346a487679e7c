/*
 * Keeps a scene node's local transform, its place among its siblings, its activity and its
 * components consistent with each other. The local position, rotation and scale are what is
 * stored; the world matrix is a cache that setters mark dirty and the next read rebuilds through
 * the parents. Changes to parent, order or activity update the node first and then notify the
 * scene tree, which holds the list of parentless nodes.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/component.h"
#include "platform/scene_tree.h"

namespace pf {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

GameObject::GameObject(SceneTree& tree, std::string name) : _tree(&tree), _name(std::move(name)) {}

GameObject::~GameObject() = default;

Engine& GameObject::GetEngine() const {
    return _tree->GetEngine();
}

// The argument is applied first and this matrix second, so a parent calls it with its child's
// local matrix. With a parent scaled by 2 at x 10 and a child at x 3, tx becomes 2 * 3 + 10 = 16.
GameObject::Affine GameObject::Affine::Then(const Affine& l) const {
    Affine m;
    m.a = a * l.a + c * l.b;
    m.b = b * l.a + d * l.b;
    m.c = a * l.c + c * l.d;
    m.d = b * l.c + d * l.d;
    m.tx = a * l.tx + c * l.ty + tx;
    m.ty = b * l.tx + d * l.ty + ty;
    m.sz = sz * l.sz;
    m.tz = sz * l.tz + tz;
    return m;
}

GameObject::Affine GameObject::Affine::Inverse() const {
    Affine m;
    // Depth stays out of the determinant because z is only scaled and shifted, never mixed with x
    // and y.
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-20f) {
        // A zero scale has no inverse; keep positions finite.
        m.tx = -tx;
        m.ty = -ty;
        m.tz = -tz;
        return m;
    }
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    // The translation uses the already inverted a to d, so those must be set first. For scale 2
    // and tx 10, a is 0.5 and tx is -5, which takes world x 16 back to 3.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    m.sz = sz != 0 ? 1.0f / sz : 1.0f;
    m.tz = -tz * m.sz;
    return m;
}

GameObject::Affine GameObject::LocalMatrix() const {
    Affine m;
    float rz = _localEuler.z;
    float cs = 1, sn = 0;
    // Quarter turns stay exact.
    float q = rz / 90.0f;
    if (q == std::floor(q)) {
        // The second modulo brings negative turns into 0 to 3: -90 degrees gives q = -1, then k =
        // 3, so cosine 0 and sine -1.
        int k = ((static_cast<int>(q) % 4) + 4) % 4;
        const float cosv[4] = {1, 0, -1, 0};
        const float sinv[4] = {0, 1, 0, -1};
        cs = cosv[k];
        sn = sinv[k];
    } else {
        cs = std::cos(rz * kDegToRad);
        sn = std::sin(rz * kDegToRad);
    }
    // Scale acts before rotation: a and b are the scaled x axis, c and d the scaled y axis.
    m.a = cs * _localScale.x;
    m.b = sn * _localScale.x;
    m.c = -sn * _localScale.y;
    m.d = cs * _localScale.y;
    m.tx = _localPosition.x;
    m.ty = _localPosition.y;
    m.sz = _localScale.z;
    m.tz = _localPosition.z;
    return m;
}

const GameObject::Affine& GameObject::WorldMatrix() const {
    if (_worldDirty) {
        // The recursion cleans every ancestor before this node, which keeps the rule that
        // MarkWorldDirty's early return depends on.
        _world = _parent ? _parent->WorldMatrix().Then(LocalMatrix()) : LocalMatrix();
        _worldDirty = false;
    }
    return _world;
}

void GameObject::MarkWorldDirty() {
    // The version and the tree's notice come before the early return, so a second change is still
    // counted while the matrix is dirty.
    ++_transformVersion;
    _tree->TransformChanged();
    if (_worldDirty) {
        // A clean descendant implies clean ancestors, so a dirty node's subtree is dirty already.
        return;
    }
    _worldDirty = true;
    for (auto* c : _children) c->MarkWorldDirty();
}

void GameObject::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    MarkWorldDirty();
}

void GameObject::SetLocalEulerAngles(Vec3 degrees) {
    _localEuler = degrees;
    MarkWorldDirty();
}

void GameObject::SetLocalScale(Vec3 s) {
    _localScale = s;
    MarkWorldDirty();
}

Vec3 GameObject::Position() const {
    const auto& m = WorldMatrix();
    return {m.tx, m.ty, m.tz};
}

void GameObject::SetPosition(Vec3 world) {
    SetLocalPosition(_parent ? _parent->WorldMatrix().Inverse().Apply(world) : world);
}

float GameObject::WorldRotationZ() const {
    float r = 0;
    // The sum is not wrapped: 270 under 180 gives 450.
    for (const GameObject* o = this; o; o = o->_parent) r += o->_localEuler.z;
    return r;
}

Vec3 GameObject::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const GameObject* o = this; o; o = o->_parent) {
        s.x *= o->_localScale.x;
        s.y *= o->_localScale.y;
        s.z *= o->_localScale.z;
    }
    return s;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
    return WorldMatrix().Apply(local);
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    return WorldMatrix().Inverse().Apply(world);
}

Vec3 GameObject::TransformVector(Vec3 local) const {
    const auto& m = WorldMatrix();
    // Translation is left out, so a direction or size is rotated and scaled but not moved.
    return {m.a * local.x + m.c * local.y, m.b * local.x + m.d * local.y, local.z * m.sz};
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (o == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) {
        // Where asserts are compiled out, the return alone refuses the move and leaves the
        // hierarchy as it was.
        assert(false && "cycle in the scene hierarchy");
        return;
    }
    // World values are read before relinking, since afterwards the same calls would go through the
    // new parent.
    Vec3 worldPos = Position();
    float worldRot = WorldRotationZ();
    Vec3 worldScale = LossyScale();
    GameObject* oldParent = _parent;

    if (_parent) {
        std::erase(_parent->_children, this);
    } else {
        _tree->RemoveRoot(this);
    }
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
    } else {
        _tree->AddRoot(this);
    }

    if (worldPositionStays) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // A zero parent scale cannot be divided out, so the world scale is then kept as the local
        // one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        // Only z is rewritten; a world rotation of 90 under a parent at 30 becomes a local 60.
        _localEuler.z = worldRot - (parent ? parent->WorldRotationZ() : 0.0f);
        _localPosition = parent ? parent->WorldMatrix().Inverse().Apply(worldPos) : worldPos;
    }
    _worldDirty = false;  // force the walk below
    MarkWorldDirty();
    RefreshActiveInHierarchy();
    _tree->RectsChanged();
    _tree->ChildrenChanged(oldParent);
    _tree->ChildrenChanged(_parent);
}

int GameObject::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _tree->Roots();
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _tree->_roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    const auto old = static_cast<int>(it - list.begin());
    list.erase(it);
    // The limit is taken after removal, so index means the final place. Of four siblings, moving 1
    // to 3 leaves three in the list and inserts at its end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    ++_transformVersion;
    if (_parent) ++_parent->_transformVersion;
    if (index != old) _tree->ChildrenChanged(_parent);
}

void GameObject::SetAsLastSibling() {
    const auto& list = _parent ? _parent->_children : _tree->Roots();
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (auto* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

// Searches depth first, so a match deep under the first child wins over a second child of the same
// name.
GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (auto* c : _children) {
        if (c->_name == name) return c;
        if (auto* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
    _tree->ChildrenChanged(_parent);
}

void GameObject::RefreshActiveInHierarchy() {
    // Flags first for the whole subtree, callbacks after, in pre-order.
    std::vector<GameObject*> turnedOn, turnedOff;
    auto walk = [&](auto&& self, GameObject* o) -> void {
        // The parent's flag is already up to date here, because the walk visits a parent before
        // its children.
        bool now = o->_activeSelf && (o->_parent ? o->_parent->_activeInHierarchy : true);
        if (now != o->_activeInHierarchy) {
            o->_activeInHierarchy = now;
            (now ? turnedOn : turnedOff).push_back(o);
        }
        for (auto* c : o->_children) self(self, c);
    };
    walk(walk, this);
    for (auto* o : turnedOff)
        if (!o->_destroyed) _tree->Deactivated(o);
    for (auto* o : turnedOn)
        if (!o->_destroyed && o->_activeInHierarchy) _tree->Awaken(o);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_owner = this;
    _kinds |= c->Kinds();
    _components.push_back(std::move(component));
    // A new rectangle changes what its children are anchored in.
    if (c->Is(ComponentKind::RectTransform)) _tree->RectsChanged();
    // Registration comes last, once the owner, the kind bits and the list entry are in place for
    // lookups by kind.
    _tree->Register(c);
}

void GameObject::RefreshKinds() {
    // Attach only adds bits, so clearing one takes a rebuild from the components still in the
    // list.
    _kinds = 0;
    for (auto& c : _components) _kinds |= c->Kinds();
}

}  // namespace pf
