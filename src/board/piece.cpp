#include "board/piece.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/board.h"
#include "board/drag_board_handler.h"
#include "board/tile.h"
#include "platform/game_object.h"

namespace pf {

GameObject* Piece::Build(SceneTree& tree, GameObject* parent) {
    GameObject* root = tree.CreateObject("Piece", parent);
    root->AddComponent<Piece>();
    return root;
}

void Piece::Start() { dragBoardHandler = Tree().FindObjectOfType<DragBoardHandler>(); }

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

bool Piece::IsFixed() const {
    const int row = Board::row, col = Board::col;
    const std::array<Vec2, 4> corners{Vec2{0, 0}, Vec2{static_cast<float>(col - 1), 0},
                                      Vec2{0, static_cast<float>(row - 1)},
                                      Vec2{static_cast<float>(col - 1), static_cast<float>(row - 1)}};
    std::vector<Vec2> found;
    for (const auto& h : tiles) {
        const Tile* t = h.Get();
        if (!t) continue;
        for (const Vec2& c : corners)
            if (t->position == t->finalPosition && t->position == c && t->IsFinalRotation()) found.push_back(c);
    }
    if (found.size() < 2) return false;
    if (found.size() > 2) return true;
    const Vec2 a = found[0], b = found[1];
    if (a.x + a.y + b.x + b.y == static_cast<float>(row + col - 2)) return true;  // diagonal

    auto holds = [this](Vec2 cell) {
        return std::any_of(tiles.begin(), tiles.end(), [cell](const Handle<Tile>& h) {
            const Tile* t = h.Get();
            return t && t->position == cell;
        });
    };
    // Same edge: every cell from A up to B (B excluded) must be held.
    const Vec2 d{b.x > a.x ? 1.0f : (b.x < a.x ? -1.0f : 0.0f), b.y > a.y ? 1.0f : (b.y < a.y ? -1.0f : 0.0f)};
    for (Vec2 cell = a; cell != b; cell += d)
        if (!holds(cell)) return false;
    if (d.x == 0) return true;  // left or right edge
    const Vec2 p{-d.y, d.x};   // perpendicular to a horizontal step
    return holds(a + p) || holds(a - p) || holds(b + p) || holds(b - p);
}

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

}  // namespace pf
