/*
 * Moves a group of joined tiles as one object and snaps it to whole board cells. OnBeginDrag
 * records the grab offset and starting place, OnDrag moves the object, and OnEndDrag starts a
 * short slide whose completion updates the tiles' cells and tells the board; until then their
 * position fields hold the old cells. A fixed piece stays put: its drag pans a zoomed board or, at
 * zoom 1, fades the piece. Tween callbacks hold a Handle because the piece may be gone when they
 * run.
 */
#include "board/piece.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/board.h"
#include "board/drag_board_handler.h"
#include "board/held_look.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/canvas_group.h"

namespace pf {

// The flag lives on the current board, so without one nothing counts as moving and SetMoving does
// nothing.
bool Piece::IsMoving() {
    const Board* b = Board::instance.Get();
    return b && b->pieceMoving;
}
void Piece::SetMoving(bool moving) {
    if (Board* b = Board::instance.Get()) b->pieceMoving = moving;
}

GameObject* Piece::Build(SceneTree& tree, GameObject* parent) {
    GameObject* root = tree.CreateObject("Piece", parent);
    root->AddComponent<Piece>();
    return root;
}

void Piece::Start() {
    dragBoardHandler = Tree().FindObjectOfType<DragBoardHandler>();
}

void Piece::AddTile(Tile* tile) {
    tile->Owner()->SetParent(Owner(), true);
    tile->SetPiece(this);
    tiles.emplace_back(tile);
}

void Piece::AddTiles(const std::vector<Handle<Tile>>& list) {
    // The list may be another piece's members; copy first in case it is our own.
    std::vector<Handle<Tile>> copy = list;
    for (auto& t : copy)
        if (auto* tile = t.Get()) AddTile(tile);
}

void Piece::CheckFixed() {
    if (!isFixed) isFixed = IsFixed();
}

// Counts corner tiles that are home and rightly turned: fewer than two is not fixed, more than two
// is, and exactly two depend on how they lie.
bool Piece::IsFixed() const {
    const int row = Board::Row(), col = Board::Col();
    const std::array<Vec2, 4> corners{Vec2{0, 0}, Vec2{static_cast<float>(col - 1), 0},
                                      Vec2{0, static_cast<float>(row - 1)},
                                      Vec2{static_cast<float>(col - 1), static_cast<float>(row - 1)}};
    std::vector<Vec2> found;
    for (const auto& h : tiles) {
        const Tile* t = h.Get();
        if (!t) continue;
        for (const Vec2& c : corners)
            if (t->position == t->finalPosition && t->position == c && t->IsFinalRotation())
                found.push_back(c);
    }
    if (found.size() < 2) return false;
    if (found.size() > 2) return true;
    const Vec2 a = found[0], b = found[1];
    // On 4 rows by 6 columns the sum must be 8: (0,0) with (5,3) and (5,0) with (0,3) both give
    // it, while the bottom corners give 5 and the top ones 11.
    if (a.x + a.y + b.x + b.y == static_cast<float>(row + col - 2)) return true;  // diagonal

    auto holds = [this](Vec2 cell) {
        return std::any_of(tiles.begin(), tiles.end(), [cell](const Handle<Tile>& h) {
            const Tile* t = h.Get();
            return t && t->position == cell;
        });
    };
    // Same edge: every cell from A up to B (B excluded) must be held.
    const Vec2 d{b.x > a.x ? 1.0f : (b.x < a.x ? -1.0f : 0.0f),
                 b.y > a.y ? 1.0f : (b.y < a.y ? -1.0f : 0.0f)};
    // The two corners share a row or column here, since diagonal pairs have returned, so steps of
    // d reach b exactly and the loop ends.
    for (Vec2 cell = a; cell != b; cell += d)
        if (!holds(cell)) return false;
    if (d.x == 0) return true;  // left or right edge
    const Vec2 p{-d.y, d.x};    // perpendicular to a horizontal step
    // A full top or bottom row also needs a member directly above or below one of its ends. With a
    // = (0,0) and b = (5,0), p is (0,1), so a tile at (0,1) or (5,1) is enough.
    return holds(a + p) || holds(a - p) || holds(b + p) || holds(b - p);
}

// Bounds are in cells, with up the largest y. Without a live tile the start values remain and left
// exceeds right, so callers need at least one.
void Piece::GetBorder(float& left, float& right, float& up, float& down) const {
    left = 2147483648.0f;
    right = -2147483648.0f;
    up = -2147483648.0f;
    down = 2147483648.0f;
    for (const auto& h : tiles) {
        const Tile* t = h.Get();
        if (!t) continue;
        left = std::min(left, t->position.x);
        right = std::max(right, t->position.x);
        up = std::max(up, t->position.y);
        down = std::min(down, t->position.y);
    }
}

int Piece::DrawSize(const GameObject* child) {
    if (auto* p = child->GetComponent<Piece>()) return static_cast<int>(p->tiles.size());
    if (child->GetComponent<Tile>()) return 1;
    return 0;
}

// Keeps smaller objects drawn above larger ones: scans from the top for the first sibling at least
// as big and goes just above it. Sizes 5, 3, 1 with this piece of 2 last become 5, 3, 2, 1.
void Piece::ReOrderSiblingIndex() {
    GameObject* self = Owner();
    GameObject* layer = self->Parent();
    if (!layer) return;
    const int size = static_cast<int>(tiles.size());
    const auto& siblings = layer->Children();
    for (int i = static_cast<int>(siblings.size()) - 1; i >= 0; --i) {
        GameObject* s = siblings[static_cast<std::size_t>(i)];
        if (s == self) continue;
        if (DrawSize(s) >= size) {
            self->SetSiblingIndex(i + 1);
            return;
        }
    }
    self->SetSiblingIndex(0);
}

// ---- dragging ----

Vec2 Piece::PointerScreen() const {
    return GetEngine().GetInput().PointerPosition();
}

Vec3 Piece::PointerWorld() const {
    return GetEngine().MainCamera().ScreenToWorld(PointerScreen());
}

float Piece::Zoom() const {
    const ZoomManager* zoom = ZoomManager::instance.Get();
    return zoom ? zoom->zoom : 1.0f;
}

void Piece::OnUpdate(float value) {
    if (auto* group = canvasGroup.Get()) group->alpha = value;
}

void Piece::Blink(float from, float to) {
    Handle<Piece> self(this);
    GetEngine()
        .GetTweens()
        .Value(Owner(), from, to, 0.1f,
               [self](float v) {
                   if (auto* p = self.Get()) p->OnUpdate(v);
               })
        .SetEase(Ease::Linear);
}

void Piece::OnBeginDrag() {
    if (isFixed) {
        if (Zoom() != 1) {
            if (auto* pan = dragBoardHandler.Get()) pan->OnBeginDrag();
        } else {
            Blink(1, 0.3f);
        }
        return;
    }
    const Vec2 at = PointerScreen();
    lastPosition = {at.x, at.y, 0};
    // Keeping this offset holds the grabbed point under the pointer, instead of the piece's origin
    // jumping to it.
    dragDelta = Owner()->Position() - PointerWorld();
    lastLocalPosition = Owner()->LocalPosition();
    Owner()->SetAsLastSibling();  // above everything on the tile layer while dragged
    for (auto& h : tiles)
        if (Tile* t = h.Get()) HeldLook::Set(*t, true);
}

void Piece::OnDrag() {
    if (isFixed) {
        if (Zoom() != 1)
            if (auto* pan = dragBoardHandler.Get()) pan->OnDrag();
        return;
    }
    const Vec2 at = PointerScreen();
    if (at == lastPosition.xy()) return;
    const Vec3 world = PointerWorld();
    // A second finger makes the drag a pan of the board (ZoomManager): the piece rides along in
    // its place, held by the first finger again once the other one lifts.
    if (GetEngine().GetInput().TouchCount() >= 2) {
        dragDelta = Owner()->Position() - world;
        lastPosition = {at.x, at.y, 0};
        return;
    }
    const Vec3 here = Owner()->Position();
    Owner()->SetPosition({world.x + dragDelta.x, world.y + dragDelta.y, here.z});
    lastPosition = {at.x, at.y, 0};
}

void Piece::OnEndDrag() {
    if (isFixed) {
        if (Zoom() == 1) Blink(0.3f, 1);
        return;
    }
    for (auto& h : tiles)
        if (Tile* t = h.Get()) HeldLook::Set(*t, false);
    const Tile* first = tiles.empty() ? nullptr : tiles.front().Get();
    const float step = Board::TileSize();
    if (!first || step <= 0) return;
    // Whole cells between the first member's cell and the band its centre lies in now.
    const Vec3 p = first->Owner()->LocalPosition() + Owner()->LocalPosition();
    // With a step of 100, a first member from cell (2,1) now at (470,130) floors to (4,1), a move
    // of (2,0).
    moveDelta = Vec2{std::floor(p.x / step), std::floor(p.y / step)} - first->position;
    float left = 0, right = 0, up = 0, down = 0;
    GetBorder(left, right, up, down);
    // The piece may hang over an edge, but one column of its bounds must stay on the board: with
    // columns 2 to 4 held and Col 8, the move is kept between -4 and 5.
    moveDelta.x = std::clamp(moveDelta.x, -right, static_cast<float>(Board::Col() - 1) - left);
    moveDelta.y = std::clamp(moveDelta.y, -up, static_cast<float>(Board::Row() - 1) - down);
    SetMoving(true);
    Handle<Piece> self(this);
    // Measured from where the drag began, so a zero move slides the piece back to its place.
    const Vec3 target = lastLocalPosition + Vec3{moveDelta.x * step, moveDelta.y * step, 0};
    GetEngine().GetTweens().MoveLocal(Owner(), target, 0.12f).SetEase(Ease::OutSine).OnComplete([self] {
        if (auto* piece = self.Get())
            piece->OnPieceRepositionComplete();
        else
            SetMoving(false);
    });
}

void Piece::OnPieceRepositionComplete() {
    // The cells must change before IsFixed runs, because it reads them.
    for (auto& h : tiles)
        if (Tile* t = h.Get()) t->position += moveDelta;
    if (!isFixed) isFixed = IsFixed();
    ReOrderSiblingIndex();
    // The join may merge this piece into a larger one and destroy it: copy the members first.
    const std::vector<Handle<Tile>> members = tiles;
    if (auto* board = Board::instance.Get()) board->OnTilesRepositionComplete(members);
    // Static and free of member access, so it still works when the join has destroyed this piece.
    SetMoving(false);
}

}  // namespace pf
