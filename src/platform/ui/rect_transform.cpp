/*
 * Computes a UI element's rectangle from its parent's rectangle, and keeps elements in place
 * relative to their anchors when that rectangle changes. Reads go up the tree: LocalRect asks the
 * parent for its rectangle and caches the result under a version number shared by the whole tree.
 * Writes go down: the anchor, pivot and size setters run through ChangeRect, which corrects the
 * element's own position and then its descendants'. The anchored position is not stored but
 * derived from the local position, so it must be measured before a change and reapplied after it.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/ui_system.h"

namespace pf {

// With a 400-wide parent whose pivot is on its left edge, the default centre anchors put the new
// object at local x 200, not 0.
RectTransform* RectTransform::Create(SceneTree& tree, std::string name, GameObject* parent) {
    auto* object = tree.CreateObject(std::move(name), parent);
    auto* rt = object->AddComponent<RectTransform>();
    // A new element sits on its anchor, whatever the parent's pivot.
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

RectTransform* RectTransform::Ensure(GameObject* object) {
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = Owner()->Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
    auto* parent = ParentRect();
    return parent ? parent->LocalRect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    // With a 400-wide parent, anchors 0.25 and 0.75 and a size delta of 20, the width is 400 * 0.5
    // + 20 = 220; a centre pivot then puts the left edge at -110.
    Vec2 size = parentRect.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vec2 anchor{_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x,
                _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y};
    // A parent rectangle from -200 to 200 with anchors 0.25 and 0.75 and pivot 0 gives -200 + 400
    // * 0.25 = -100.
    return parentRect.Position() + parentRect.Size() * anchor;
}

Rect RectTransform::LocalRect() const {
    const std::uint64_t version = Owner()->Tree().RectVersion();
    // A stale entry recomputes through the parent's LocalRect, so stale ancestors refresh on the
    // way.
    if (_localRectVersion != version) {
        _localRect = RectIn(ParentLocalRect());
        _localRectVersion = version;
    }
    return _localRect;
}

Vec2 RectTransform::AnchoredPosition() const {
    return Owner()->LocalPosition().xy() - AnchorReference(ParentLocalRect());
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 local = Owner()->LocalPosition();
    Vec2 target = AnchorReference(ParentLocalRect()) + p;
    if (local.x == target.x && local.y == target.y) return;
    Owner()->SetLocalPosition({target, local.z});
}

template <class F>
void RectTransform::ChangeRect(F&& change) {
    // The parent's rectangle does not depend on this element, so one copy serves for both before
    // and after the change.
    Rect parentRect = ParentLocalRect();
    Vec2 anchored = Owner()->LocalPosition().xy() - AnchorReference(parentRect);
    Rect oldRect = RectIn(parentRect);
    change();
    // Must come before ReanchorChildren, which reads LocalRect and would otherwise get the cached
    // old rectangle.
    Tree().RectsChanged();
    Vec3 local = Owner()->LocalPosition();
    Vec2 target = AnchorReference(parentRect) + anchored;
    if (local.x != target.x || local.y != target.y) Owner()->SetLocalPosition({target, local.z});
    if (!(RectIn(parentRect) == oldRect)) {
        ReanchorChildren(oldRect);
        MarkLayoutDirty();
    }
}

// Expects this element's new rectangle to be in force already; oldRect is the one the children's
// positions still refer to. If a centre-pivoted parent grows from 100 to 200 wide, a child
// anchored to its left edge at local x -40 has anchored x -40 + 50 = 10 and moves to -100 + 10 =
// -90.
void RectTransform::ReanchorChildren(const Rect& oldRect) {
    Rect newRect = LocalRect();
    for (GameObject* child : Owner()->Children()) {
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        Vec3 local = child->LocalPosition();
        Vec2 anchored = local.xy() - rt->AnchorReference(oldRect);
        Rect childOld = rt->RectIn(oldRect);
        Vec2 target = rt->AnchorReference(newRect) + anchored;
        if (local.x != target.x || local.y != target.y) child->SetLocalPosition({target, local.z});
        // Recursion ends where a child's rectangle stays the same, as with a child whose two
        // anchors coincide.
        if (!(rt->RectIn(newRect) == childOld)) rt->ReanchorChildren(childOld);
    }
}

void RectTransform::SetAnchorMin(Vec2 v) {
    if (v == _anchorMin) return;
    ChangeRect([&] { _anchorMin = v; });
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == _anchorMax) return;
    ChangeRect([&] { _anchorMax = v; });
    MarkLayoutDirty();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == _anchorMin && max == _anchorMax) return;
    ChangeRect([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
    // ChangeRect marks the layout only if the rectangle differs. Moving both anchors from one
    // corner to another keeps the size, so the change is marked here too.
    MarkLayoutDirty();
}

void RectTransform::SetPivot(Vec2 v) {
    if (v == _pivot) return;
    ChangeRect([&] { _pivot = v; });
    MarkLayoutDirty();
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == _sizeDelta) return;
    ChangeRect([&] { _sizeDelta = v; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect parent = ParentLocalRect();
    Vec2 delta = _sizeDelta;
    // Filling a 400-wide parent from anchor 0 to 1, a wanted width of 380 gives a delta of -20.
    if (i == 0)
        delta.x = size - parent.width * (_anchorMax.x - _anchorMin.x);
    else
        delta.y = size - parent.height * (_anchorMax.y - _anchorMin.y);
    SetSizeDelta(delta);
}

void RectTransform::SetSize(Vec2 size) {
    Rect parent = ParentLocalRect();
    SetSizeDelta(size - parent.Size() * (_anchorMax - _anchorMin));
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = LocalRect();
    const GameObject* o = Owner();
    return {o->TransformPoint({r.x, r.y, 0}), o->TransformPoint({r.x, r.y + r.height, 0}),
            o->TransformPoint({r.x + r.width, r.y + r.height, 0}),
            o->TransformPoint({r.x + r.width, r.y, 0})};
}

Vec2 RectTransform::WorldSize() const {
    Vec3 s = Owner()->LossyScale();
    Vec2 size = Size();
    return {size.x * s.x, size.y * s.y};
}

Rect RectTransform::WorldBounds() const {
    auto c = GetWorldCorners();
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    // Rotation or a negative scale can make any corner the outermost, so all four are compared.
    for (const auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsWorldPoint(Vec3 world) const {
    Vec3 s = Owner()->LossyScale();
    // A zero scale flattens the element, and its transform cannot be inverted.
    if (s.x == 0 || s.y == 0) return false;
    Vec3 local = Owner()->InverseTransformPoint(world);
    Rect r = LocalRect();
    // Inclusive edges: a point on the shared border of two cells hits the front one.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

void RectTransform::MarkLayoutDirty() {
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

}  // namespace pf
