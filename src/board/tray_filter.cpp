/*
 * Switches tray children active or inactive by walking the content's direct children, keeping no
 * state between calls; placeholders, known by their name, are passed over in both walks.
 */
#include "board/tray_filter.h"

#include "board/mono_utils.h"
#include "board/tile.h"
#include "platform/game_object.h"

namespace pf {

void TrayFilter::Apply(GameObject& content, bool edgeOnly) {
    for (GameObject* child : content.Children()) {
        if (child->Name() == MonoUtils::EmptyTileName) continue;
        if (!edgeOnly) {
            child->SetActive(true);
        } else if (auto* tile = child->GetComponent<Tile>(); tile && !tile->IsEdgeTile()) {
            // Edge tiles are left as they are: this branch hides others but does not bring an
            // inactive edge tile back.
            child->SetActive(false);
        }
    }
}

bool TrayFilter::AnyEdgeTileShown(const GameObject& content) {
    for (GameObject* child : content.Children()) {
        if (!child->ActiveSelf() || child->Name() == MonoUtils::EmptyTileName) continue;
        if (auto* t = child->GetComponent<Tile>(); t && t->IsEdgeTile()) return true;
    }
    return false;
}

}  // namespace pf
