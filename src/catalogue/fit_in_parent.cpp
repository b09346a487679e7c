/*
 * Compares the owner's rectangle with its parent's after each frame's updates and scales the owner
 * to fit.
 */
#include "catalogue/fit_in_parent.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace pf {

void FitInParent::LateUpdate() {
    auto* rect = Owner()->GetComponent<RectTransform>();
    RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    Vec2 size = rect->Size(), room = parent->Size() - Vec2{2 * margin, 2 * margin};
    if (size.x <= 0 || size.y <= 0) return;
    // A 1560 by 880 panel in an 828 by 1000 parent with margin 24 gets min(780/1560, 952/880) =
    // 0.5.
    float scale = std::clamp(std::min(room.x / size.x, room.y / size.y), 0.1f, 1.0f);
    if (Owner()->LocalScale().x != scale) Owner()->SetLocalScale({scale, scale, 1});
}

}  // namespace pf
