#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/scene_tree.h"

namespace pf {

class GameObject;
class ScrollRect;

// The puzzle screen's scene references used by the board: templates, layers and the tray.
class MonoUtils : public Component, public LiveInstance<MonoUtils> {
public:
    Template tile;                        // every tile is built from it (Tile::Build when left empty)
    Template piece;                       // every piece is built from it (Piece::Build when left empty)
    Handle<GameObject> tileRegion;        // parent of tiles and pieces on the board
    Handle<GameObject> shadowRegion;      // parent of the shadows of joined tiles
    Handle<GameObject> dragRegion;        // a tile's parent while dragged over the board
    Handle<GameObject> scrollDragRegion;  // a tile's parent while dragged over the tray
    Handle<ScrollRect> scrollRect;        // the tray
    Handle<GameObject> emptyTile;         // the tray's placeholder, while one is shown

    // The placeholder's object name, which scripts and tests look for.
    static constexpr const char* EmptyTileName = "Empty Tile";

    // The tray's content (the tray tiles and the placeholder), none without a tray.
    GameObject* TrayContent() const;

    GameObject* NewTile(GameObject* parent);
    GameObject* NewPiece(GameObject* parent);

protected:
    void Awake() override { Claim(this); }
    void OnDestroy() override { Release(this); }
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
