/*
 * Moves a cell cursor over the board by keys and carries along what was picked up. OnKey leads to
 * Move, PickUp, Drop, PutBack and Turn. A loose tile is carried through its DragHandler in _held;
 * a piece is carried as _piece, with _pieceTile as the member under the cursor and _pieceX,
 * _pieceY as its offset in cells from where it started. Move first changes the cursor, then pans a
 * zoomed board to show it, and only then places a loose tile, since its world position depends on
 * the pan. Whatever is held ends in Drop or PutBack, also when focus is lost.
 */
#include "play/board_focus.h"

#include <algorithm>
#include <cmath>

#include "board/board.h"
#include "board/drag_handler.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/game_object.h"
#include "platform/ui/focus_system.h"
#include "play/main_controller.h"
#include "play/setting_menu.h"
#include "play/tray_focus.h"
#include "state/const.h"
#include "state/prefs.h"

namespace pf {

namespace {

// The object whose local space the cells are measured in: the tile region when there is one, else
// the board's own object. Null when there is neither.
GameObject* TileLayer() {
    const MonoUtils* mono = MonoUtils::instance.Get();
    if (mono && mono->tileRegion) return mono->tileRegion.Get();
    const Board* board = Board::instance.Get();
    return board ? board->Owner() : nullptr;
}

// Board-local centre of the rectangle of cell (x, y).
std::optional<Vec2> CellCentre(int x, int y) {
    const Board* board = Board::instance.Get();
    if (!board || x < 0 || y < 0 || x >= board->col || y >= board->row) return std::nullopt;
    // The rectangles are stored from the top row down, while y counts up from the bottom. With 4
    // columns and 3 rows, cell (1, 2) is index 1 and cell (0, 0) is index 8.
    const auto k = static_cast<std::size_t>((board->row - 1 - y) * board->col + x);
    if (k >= board->tileRects.size()) return std::nullopt;
    return board->tileRects[k].Center();
}

}  // namespace

void BoardFocus::Start() {
    Place();
}

void BoardFocus::Place() {
    // Not before the board has its grid: a puzzle opened in a window gets it some frames later.
    const Board* board = Board::instance.Get();
    // Happens once, so that coming back to the board finds the cursor where it was left. Start,
    // OnFocus and Hold all try, as the grid may not be there at the first.
    if (_placed || !board || board->col <= 0 || board->row <= 0) return;
    _x = board->col / 2;
    _y = board->row / 2;
    _placed = true;
}

void BoardFocus::OnFocus() {
    Place();
}

// Without a controller the board takes no focus, but a missing menu just counts as one that is not
// showing.
bool BoardFocus::CanFocus() const {
    const MainController* c = controller.Get();
    const SettingMenu* m = menu.Get();
    return c && !c->isGameComplete && !c->IsBoardCovered() && !(m && m->isShowing) && Board::instance &&
           Board::Col() > 0;
}

// The centre of the tile's rectangle, tabs included, which can differ from the centre of CellRect.
std::optional<Vec3> BoardFocus::CursorWorld() const {
    GameObject* layer = TileLayer();
    auto centre = CellCentre(_x, _y);
    if (!layer || !centre) return std::nullopt;
    return layer->TransformPoint({centre->x, centre->y, 0});
}

Rect BoardFocus::CellRect(int x, int y) const {
    GameObject* layer = TileLayer();
    const int col = Board::Col(), row = Board::Row();
    // An empty rectangle tells callers there is no such cell; BoardDropMark skips it.
    if (!layer || x < 0 || y < 0 || x >= col || y >= row) return {};
    // The cell's own part of the picture: a tile's rectangle takes in its tabs, and at the
    // picture's edge it is cut, so its centre is no cell's.
    const float w = static_cast<float>(Const::ImageSize.x) / static_cast<float>(col);
    const float h = static_cast<float>(Const::ImageSize.y) / static_cast<float>(row);
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const Vec3 a = layer->TransformPoint({fx * w, fy * h, 0});
    const Vec3 b = layer->TransformPoint({(fx + 1) * w, (fy + 1) * h, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect BoardFocus::FocusRect() const {
    return CellRect(_x, _y);
}

// A loose tile lands on the cursor's cell. A piece's tiles keep the positions they had at pick-up,
// so the offset is added here, and cells hanging over the edge are left out: tiles at (0, 0) and
// (1, 0) moved by -1 in x leave only (0, 0).
std::vector<Vec2> BoardFocus::DropCells() const {
    std::vector<Vec2> cells;
    if (_held) {
        cells.push_back(Cursor());
        return cells;
    }
    const Piece* piece = _piece.Get();
    if (!piece) return cells;
    const Vec2 moved{static_cast<float>(_pieceX), static_cast<float>(_pieceY)};
    for (const auto& h : piece->tiles) {
        const Tile* t = h.Get();
        if (!t) continue;
        const Vec2 cell = t->position + moved;
        if (cell.x >= 0 && cell.y >= 0 && cell.x < Board::Col() && cell.y < Board::Row())
            cells.push_back(cell);
    }
    return cells;
}

std::string BoardFocus::Describe() const {
    const std::string cell = std::to_string(_x) + " " + std::to_string(_y);
    if (const DragHandler* held = _held.Get())
        if (const Tile* t = held->Owner()->GetComponent<Tile>())
            return "holding " + std::to_string(t->tileIndex) + " cell " + cell;
    if (const Tile* t = _pieceTile.Get(); t && _piece)
        return "holding " + std::to_string(t->tileIndex) + " cell " + cell;
    return "board-cell " + cell;
}

bool BoardFocus::Holds() const {
    return _held || _piece;
}

Tile* BoardFocus::TileAtCursor() const {
    const Board* board = Board::instance.Get();
    if (!board) return nullptr;
    const Vec2 cell = Cursor();
    for (const auto& h : board->boardTiles)
        if (Tile* t = h.Get(); t && t->position == cell) return t;
    return nullptr;
}

// Takes over a tile without calling KeyLift, unlike PickUp. The move by nothing brings the
// cursor's cell into view and the tile over it.
void BoardFocus::Hold(DragHandler& tile) {
    Place();
    _held = &tile;
    Move(0, 0);
}

// True means the key is used up, even if it changed nothing, as Enter on an empty cell. Up adds to
// y because rows count from the bottom.
bool BoardFocus::OnKey(Key key, bool shift) {
    const int step = shift ? ShiftStep : 1;
    switch (key) {
        case Key::Up:
            Move(0, step);
            return true;
        case Key::Down:
            Move(0, -step);
            return true;
        case Key::Left:
            Move(-step, 0);
            return true;
        case Key::Right:
            Move(step, 0);
            return true;
        case Key::Enter:
            if (Holds())
                Drop();
            else
                PickUp();
            return true;
        case Key::R:
            Turn();
            return true;
        case Key::None:  // Escape
            // With nothing held, Escape is left for others to handle.
            if (!Holds()) return false;
            PutBack();
            return true;
        default:
            return false;
    }
}

void BoardFocus::Move(int dx, int dy) {
    const int col = Board::Col(), row = Board::Row();
    // Without a grid the clamps below would get an upper bound under their lower one, which
    // std::clamp does not allow.
    if (col <= 0 || row <= 0) return;
    if (Piece* piece = _piece.Get()) {
        // The member it was picked by stays on the board, under the cursor: the rest of the
        // piece may hang over the edge, as a dragged one, but the cursor and its ring never
        // leave the board (nor, zoomed, the view).
        const Tile* t = _pieceTile.Get();
        const int tx = t ? static_cast<int>(t->position.x) : 0;
        const int ty = t ? static_cast<int>(t->position.y) : 0;
        // Limits the offset so that tx + _pieceX stays on the board: with 10 columns and a member
        // picked up at x = 3, it runs from -3 to 6.
        _pieceX = std::clamp(_pieceX + dx, -tx, col - 1 - tx);
        _pieceY = std::clamp(_pieceY + dy, -ty, row - 1 - ty);
        const float cell = Board::TileSize();
        // Set from the start plus the whole offset, not step by step, so rounding errors do not
        // add up.
        piece->Owner()->SetLocalPosition(
            _pieceStart + Vec3{static_cast<float>(_pieceX) * cell, static_cast<float>(_pieceY) * cell, 0});
        _x = tx + _pieceX;
        _y = ty + _pieceY;
    } else {
        _x = std::clamp(_x + dx, 0, col - 1);
        _y = std::clamp(_y + dy, 0, row - 1);
    }
    KeepInView();
    // After the pan: the held tile lies over the board, not in the zoomed layer.
    if (DragHandler* held = _held.Get())
        if (auto world = CursorWorld()) held->KeyMoveTo(*world);
}

bool BoardFocus::PickUp() {
    Tile* tile = TileAtCursor();
    if (!tile || Piece::IsMoving() || Tile::IsMoving()) return false;
    if (Piece* piece = tile->piece.Get()) {
        if (piece->isFixed) return false;
        // Must be matched by OnEndDrag, which both Drop and PutBack call.
        piece->OnBeginDrag();
        _piece = piece;
        _pieceTile = tile;
        _pieceStart = piece->Owner()->LocalPosition();
        _pieceX = _pieceY = 0;
        return true;
    }
    auto* drag = tile->Owner()->GetComponent<DragHandler>();
    // KeyLift may refuse, so the tile counts as held only after it has succeeded.
    if (!drag || !drag->KeyLift()) return false;
    _held = drag;
    Move(0, 0);
    return true;
}

// The handles are cleared before the piece or tile is told, so that a loss of focus during that
// call finds nothing to put back.
void BoardFocus::Drop() {
    if (Piece* piece = _piece.Get()) {
        _piece.Reset();
        _pieceTile.Reset();
        piece->OnEndDrag();
        return;
    }
    if (DragHandler* held = _held.Get()) {
        _held.Reset();
        held->KeyDrop();
    }
}

void BoardFocus::PutBack() {
    if (Piece* piece = _piece.Get()) {
        if (const Tile* t = _pieceTile.Get()) {
            _x = static_cast<int>(t->position.x);
            _y = static_cast<int>(t->position.y);
        }
        _piece.Reset();
        _pieceTile.Reset();
        // Back at its start before OnEndDrag, so that the drag ends there and not at the cursor.
        piece->Owner()->SetLocalPosition(_pieceStart);
        piece->OnEndDrag();
        return;
    }
    DragHandler* held = _held.Get();
    if (!held) return;
    _held.Reset();
    // Asked before KeyPutBack undoes the lift. A tile from the board takes the cursor back to its
    // cell; one from the tray sends the focus to the tray instead.
    const bool fromTray = held->LiftedFromTray();
    if (!fromTray)
        if (const Tile* t = held->Owner()->GetComponent<Tile>()) {
            _x = static_cast<int>(t->position.x);
            _y = static_cast<int>(t->position.y);
        }
    held->KeyPutBack();
    if (fromTray)
        if (auto* focus = FocusSystem::Find(Tree()); focus && tray) focus->Focus(tray.Get());
}

void BoardFocus::OnBlur() {
    // Focus taken away (the screen covered): nothing stays hanging over the board.
    if (Holds()) PutBack();
}

// Turns the held tile, or else the loose tile under the cursor. Pieces do not turn, whether held
// or lying on the board.
void BoardFocus::Turn() {
    if (!Prefs::IsRotationEnabled()) return;
    if (DragHandler* held = _held.Get()) {
        if (Tile* t = held->Owner()->GetComponent<Tile>()) t->TurnHeld();
        return;
    }
    if (_piece) return;
    Tile* tile = TileAtCursor();
    if (tile && !tile->piece && !Tile::IsMoving()) tile->Rotate90();
}

void BoardFocus::KeepInView() {
    ZoomManager* zoom = ZoomManager::instance.Get();
    const Board* board = Board::instance.Get();
    auto world = CursorWorld();
    // The world position is only a check here: without a layer or cell, FocusRect would be empty
    // at the origin and the board would pan towards that.
    if (!zoom || !board || !world || zoom->zoom <= 1) return;
    const Rect cell = FocusRect();
    const Vec3 corner = board->bottomLeftCorner;
    // The smallest move that brings the cell inside the frame, per axis. In a frame from 0 to 100,
    // a cell at 95 of size 10 ends at 105 and gives -5; one starting at -3 gives 3.
    auto shift = [](float lo, float size, float frameLo, float frameSize) {
        if (lo < frameLo) return frameLo - lo;
        if (lo + size > frameLo + frameSize) return frameLo + frameSize - (lo + size);
        return 0.0f;
    };
    const Vec3 move{shift(cell.x, cell.width, corner.x, board->worldWidth),
                    shift(cell.y, cell.height, corner.y, board->worldHeight), 0};
    if (move.x == 0 && move.y == 0) return;
    // All get the same move, so that they stay aligned with each other.
    for (auto& t : zoom->transforms)
        if (GameObject* o = t.Get()) o->SetPosition(o->Position() + move);
}

}  // namespace pf
