#pragma once

#include "platform/component.h"

namespace pf {

class GameObject;

// Alpha and input switches for a whole subtree. Alphas multiply down the tree unless a group
// ignores its parents. Plain fields: reading them is part of drawing and hit testing each frame.
class CanvasGroup : public Component {
public:
    using KindBase = CanvasGroup;
    static constexpr ComponentKind Kind = ComponentKind::CanvasGroup;
    CanvasGroup() { AddKind(Kind); }

    float alpha = 1;
    bool interactable = true;    // false: selectables below are not interactable
    bool blocksRaycasts = true;  // false: nothing below is hit by the pointer
    bool ignoreParentGroups = false;

    // Products over the groups from an object up to the root (or the first ignoring group).
    static float AlphaOf(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
