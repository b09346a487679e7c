#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "platform/rect.h"
#include "platform/result.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class Board;
class Engine;
class GameObject;
class Piece;
class ScrollRect;
class Tile;

// What the script driver reads of the puzzle screen: tiles, the tray, the geometry between board
// units, world units and screen pixels, and the text of the board dumps. It only looks; every
// change goes through the pointer.
class DriverPuzzleView {
public:
    explicit DriverPuzzleView(Engine& engine) : _engine(engine) {}

    // Ok while a puzzle is on screen.
    Result<void> RequirePuzzle() const;
    Board* GetBoard() const;
    Result<Tile*> FindTile(int index) const;
    int TileCount() const;
    // Every tile at its index (null where there is none), found in one walk of the scene: for
    // whoever reads all of them, where FindTile would walk it once a tile.
    std::vector<Tile*> TilesByIndex() const;

    ScrollRect* Tray() const;
    GameObject* TrayContent() const;
    bool InTray(const Tile& tile) const;
    // Tray tiles in tray order; hidden ones (edge filter) only when asked for.
    std::vector<Tile*> TrayTiles(bool includeHidden) const;
    // The tray's visible area in world units.
    Rect TrayView() const;
    // The tile's centre lies in the tray's visible area, with room for half of it.
    bool InTrayView(const Tile& tile) const;
    // The tray is a strip along the bottom (a portrait window): it scrolls sideways and its
    // order runs from left to right.
    bool TrayIsStrip() const;
    // Where a world point lies along the tray: its height in a column, minus its x in a strip,
    // so that a larger value always comes earlier in the tray.
    float TrayAlong(Vec3 world) const;
    // The tray's content is at rest (no drag, no inertia, no spring back).
    bool TrayAtRest() const;

    int PieceIndex(const Piece* piece) const;  // -1 for none
    GameObject* TileLayer() const;

    Vec2 ToScreen(Vec3 world) const;
    Vec3 ToWorld(Vec2 screen) const;
    Vec3 BoardToWorld(Vec2 boardLocal) const;
    // A board-local step as screen pixels at the current zoom.
    Vec2 BoardStepToScreen(Vec2 boardStep) const;
    // Board-local centre of the rectangle of cell (x, y); none outside the grid.
    std::optional<Vec2> CellCentre(int x, int y) const;

    // A point of the tile inside the window where the tile is the topmost thing under the
    // pointer; none when it is hidden, covered or off screen.
    std::optional<Vec2> PressPoint(const Tile& tile) const;
    // A point of the object's rectangle, its centre first, where it is topmost.
    std::optional<Vec2> UncoveredPoint(const GameObject& object) const;

    // Nothing on the board moves: no tile or piece animation, no turn, no join flash, no tween
    // on a tile.
    bool Settled() const;
    // The scene-change cover is up.
    bool FaderCovering() const;

    Result<void> DumpTray(std::ostream& out) const;
    Result<void> DumpBoard(std::ostream& out) const;
    Result<void> DumpPieces(std::ostream& out) const;
    Result<void> DumpZoom(std::ostream& out) const;

private:
    std::vector<Tile*> AllTiles() const;
    bool OnScreen(Vec2 screen) const;

    Engine& _engine;
};

}  // namespace pf
