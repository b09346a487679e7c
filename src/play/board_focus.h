#pragma once

#include <optional>
#include <vector>

#include "platform/handle.h"
#include "platform/ui/focus_area.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class DragHandler;
class MainController;
class SettingMenu;
class Piece;
class Tile;
class TrayFocus;

// The board as a keyboard stop: a cursor over its cells (the arrows, Shift for five cells). Enter
// picks up the loose tile or the piece under it; then the arrows move what is held cell by cell,
// Enter drops it through the same steps as a drop of the pointer (snapping, joining, saving,
// sounds), R turns a held or pointed loose tile in rotation mode and Escape puts it back where it
// came from (a tile from the tray goes back to the tray, which takes the focus again). A zoomed
// board pans to keep the cursor in view. Cells count from the left and from the bottom.
class BoardFocus : public FocusArea {
public:
    static constexpr int ShiftStep = 5;

    Handle<MainController> controller;
    // While the in-game menu shows, the keys stay in it, as the pointer does (its space around
    // the card takes every press).
    Handle<SettingMenu> menu;
    Handle<TrayFocus> tray;

    bool CanFocus() const override;
    Rect FocusRect() const override;
    std::string Describe() const override;
    bool OnKey(Key key, bool shift) override;
    void OnFocus() override;
    void OnBlur() override;
    bool Holds() const override;

    // Takes a tile that was just lifted from the tray onto the cursor's cell.
    void Hold(DragHandler& tile);
    Vec2 Cursor() const { return {static_cast<float>(_x), static_cast<float>(_y)}; }
    // The world point of the cursor cell's centre; none without a board.
    std::optional<Vec3> CursorWorld() const;
    // The world rectangle of cell (x, y); empty off the board.
    Rect CellRect(int x, int y) const;
    // Where what the keys hold would land: the held tile's cell, or the cell of every member of
    // the held piece that lies on the board. Empty while nothing is held.
    std::vector<Vec2> DropCells() const;

protected:
    void Start() override;

private:
    void Place();
    Tile* TileAtCursor() const;
    void Move(int dx, int dy);
    bool PickUp();
    void Drop();
    void PutBack();
    void Turn();
    void KeepInView();

    int _x = 0;
    int _y = 0;
    bool _placed = false;  // the cursor was put in the middle of the board
    Handle<DragHandler> _held;
    Handle<Piece> _piece;
    Handle<Tile> _pieceTile;  // the member the cursor picked the piece by
    Vec3 _pieceStart;
    int _pieceX = 0;  // cells moved since the pick-up
    int _pieceY = 0;
};

}  // namespace pf
