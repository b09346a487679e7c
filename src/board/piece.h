#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/scene_tree.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class Tile;
class GameObject;
class CanvasGroup;
class DragBoardHandler;

// A group of joined tiles that moves as one. Members are children of the piece, kept in the
// order they were added; all are upright and lie in the same relative places as at home.
class Piece : public Component {
public:
    std::vector<Handle<Tile>> tiles;
    bool isFixed = false;
    Handle<CanvasGroup> canvasGroup;            // the locked-piece blink; part of the template
    Handle<DragBoardHandler> dragBoardHandler;  // looked up when the piece starts
    Vec2 moveDelta;
    Vec3 lastPosition;
    Vec3 dragDelta;
    Vec3 lastLocalPosition;

    // True while any piece's snap animation runs (on the running board).
    static bool IsMoving();
    static void SetMoving(bool moving);

    // The piece template: an empty element carrying the piece.
    static GameObject* Build(SceneTree& tree, GameObject* parent);

    void AddTile(Tile* tile);
    void AddTiles(const std::vector<Handle<Tile>>& list);
    void CheckFixed();
    bool IsFixed() const;
    // Smallest x, largest x, largest y and smallest y of the members' cells.
    void GetBorder(float& left, float& right, float& up, float& down) const;
    void ReOrderSiblingIndex();

    // Dragging, from the pressed member's drag handler: press, every held frame, release. A
    // fixed piece blinks instead (or pans the zoomed board); a free one follows the pointer and
    // on release snaps by whole cells, never leaving the board entirely.
    void OnBeginDrag();
    void OnDrag();
    void OnEndDrag();
    void OnUpdate(float value);  // the group alpha of the blink
    void OnPieceRepositionComplete();

    // What a child of the tile layer weighs in the drawing order: a piece its member count, a
    // loose tile 1, anything else 0.
    static int DrawSize(const GameObject* child);

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Vec2 PointerScreen() const;
    Vec3 PointerWorld() const;
    float Zoom() const;
    void Blink(float from, float to);
};

}  // namespace pf
