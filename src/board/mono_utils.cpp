/*
 * Creates tiles and pieces under a given parent, from the scene's template or, where none is set,
 * from the class's own Build, and reaches the tray's content through its scroll rect.
 */
#include "board/mono_utils.h"

#include "board/piece.h"
#include "board/tile.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

GameObject* MonoUtils::NewTile(GameObject* parent) {
    return Tree().Instantiate(tile ? tile : Template(&Tile::Build), parent);
}

GameObject* MonoUtils::TrayContent() const {
    auto* s = scrollRect.Get();
    auto* c = s ? s->content.Get() : nullptr;
    return c ? c->Owner() : nullptr;
}

GameObject* MonoUtils::NewPiece(GameObject* parent) {
    return Tree().Instantiate(piece ? piece : Template(&Piece::Build), parent);
}

}  // namespace pf
