#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/rect.h"
#include "platform/ui/axis.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class GameObject;
class SceneTree;

// The rectangle of a UI element, placed in its parent's rectangle by anchors.
//
// The object's local position stays the single truth of where the element is: it is the pivot's
// place in the parent's local space, whose origin is the parent's pivot. anchoredPosition is that
// local position minus the anchor reference point (the point of the parent's rectangle at
// lerp(anchorMin, anchorMax, pivot)). The rectangle's size is the parent's size × (anchorMax −
// anchorMin) + sizeDelta. An element without a RectTransform parent has a zero parent rectangle.
//
// When an element's rectangle changes (size, anchors, pivot), every RectTransform child keeps its
// anchored position (its local position follows) and the change reaches stretched grandchildren.
// Size, anchor and pivot changes mark the UI layout dirty; position changes do not.
class RectTransform : public Component {
public:
    using KindBase = RectTransform;
    static constexpr ComponentKind Kind = ComponentKind::RectTransform;
    RectTransform() { AddKind(Kind); }

    // Makes a new object with a RectTransform at anchored position (0, 0) (the usual way to make
    // a UI element).
    static RectTransform* Create(SceneTree& tree, std::string name, GameObject* parent = nullptr);
    // The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* object);

    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    // Each keeps the anchored position and size delta (so the rectangle follows the anchors).
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);  // keeps z

    // Rectangle in the element's own local space (the pivot at the origin).
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().Size(); }
    // Sets the size delta so that the rectangle has this size along the axis with the current
    // anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vec2 size);

    // Bottom-left, top-left, top-right, bottom-right, through the object's world transform.
    std::array<Vec3, 4> GetWorldCorners() const;
    // Rectangle size × world scale (x and y).
    Vec2 WorldSize() const;
    // Smallest world-space box around the four corners.
    Rect WorldBounds() const;
    // Whether a world point lies inside the (possibly rotated) rectangle.
    bool ContainsWorldPoint(Vec3 world) const;

    // The RectTransform of the parent object, if any.
    RectTransform* ParentRect() const;
    // The local rectangle this element is anchored in (zero when there is no RectTransform parent).
    Rect ParentLocalRect() const;

protected:
    bool WantsUpdate() const override { return false; }

private:
    // Rectangle this element would have inside a given parent rectangle.
    Rect RectIn(const Rect& parentRect) const;
    Vec2 AnchorReference(const Rect& parentRect) const;
    // Applies a change to the own rectangle, keeping the own and the children's anchored positions.
    template <class F>
    void ChangeRect(F&& change);
    void ReanchorChildren(const Rect& oldRect);
    void MarkLayoutDirty();

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeDelta{100, 100};
    // LocalRect, kept until a rectangle or a parent changes anywhere in the tree.
    mutable Rect _localRect;
    mutable std::uint64_t _localRectVersion = 0;
};

}  // namespace pf
