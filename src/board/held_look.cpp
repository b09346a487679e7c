/*
 * Switches a tile between its resting and held look by rescaling its child pictures and its
 * shadow, using the shadow's own x scale as the only record of which look is on.
 */
#include "board/held_look.h"

#include <algorithm>

#include "board/tile.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"

namespace pf {

bool HeldLook::IsRaised(const Tile& tile) {
    const GameObject* shadow = tile.shadowTr.Get();
    return shadow && shadow->LocalScale().x != 1;
}

void HeldLook::Set(Tile& tile, bool held) {
    // With a shadow, a repeated call stops here, so its alpha is not multiplied twice: 0.4 becomes
    // 0.6, not 0.9.
    if (IsRaised(tile) == held) return;
    GameObject* shadow = tile.shadowTr.Get();
    const float s = held ? Scale : 1.0f;
    for (GameObject* child : tile.Owner()->Children())
        if (child != shadow) child->SetLocalScale({s, s, 1});
    if (!shadow) return;
    const float k = held ? ShadowScale : 1.0f;
    shadow->SetLocalScale({k, k, 1});
    // What the shadow carries (the high-contrast outline) grows with the tile, not the shadow.
    for (GameObject* child : shadow->Children()) child->SetLocalScale({s / k, s / k, 1});
    if (auto* image = shadow->GetComponent<Image>())
        image->color.a = held ? std::min(1.0f, image->color.a * ShadowDarken) : image->color.a / ShadowDarken;
}

}  // namespace pf
