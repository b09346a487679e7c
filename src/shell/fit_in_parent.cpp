#include "shell/fit_in_parent.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace pf {

namespace {

Rect Union(const Rect& a, const Rect& b) {
    const Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 hi{std::max(a.Max().x, b.Max().x), std::max(a.Max().y, b.Max().y)};
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// How far a span may grow: the room on that side over what the panel needs there.
float Allowed(float room, float need) {
    return need > 0 ? room / need : 1.0f;
}

}  // namespace

void FitInParent::LateUpdate() {
    auto* rect = Owner()->GetComponent<RectTransform>();
    RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent || rect->Size().x <= 0 || rect->Size().y <= 0) return;
    const float ownScale = Owner()->LossyScale().x;
    const float parentScale = parent->Owner()->LossyScale().x;
    if (ownScale <= 0 || parentScale <= 0) return;

    // The panel with its children, measured from its pivot in its own units (as if unscaled).
    Rect whole = rect->WorldBounds();
    for (GameObject* child : Owner()->Children())
        if (auto* rt = child->GetComponent<RectTransform>(); rt && child->ActiveSelf())
            whole = Union(whole, rt->WorldBounds());
    const Vec3 p = Owner()->Position();
    const Vec2 pivot{p.x, p.y};
    const Vec2 below = (pivot - whole.Min()) * (1 / ownScale);
    const Vec2 above = (whole.Max() - pivot) * (1 / ownScale);

    // The parent's rectangle less the margin, from the same pivot, in the parent's units.
    const Rect room = parent->WorldBounds();
    const Vec2 roomBelow = (pivot - room.Min()) * (1 / parentScale) - Vec2{margin, margin};
    const Vec2 roomAbove = (room.Max() - pivot) * (1 / parentScale) - Vec2{margin, margin};

    const float scale = std::clamp(std::min({Allowed(roomBelow.x, below.x), Allowed(roomAbove.x, above.x),
                                             Allowed(roomBelow.y, below.y), Allowed(roomAbove.y, above.y)}),
                                   0.1f, 1.0f);
    if (Owner()->LocalScale().x != scale) Owner()->SetLocalScale({scale, scale, 1});
}

}  // namespace pf
