#pragma once

#include <memory>
#include <vector>

#include "board/game_state.h"
#include "board/level_data.h"
#include "board/piece_data.h"
#include "board/tile_data.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/rect.h"
#include "platform/task.h"
#include "platform/vec2.h"
#include "platform/vec3.h"
#include "state/const.h"

namespace pf {

class Tile;
class Piece;
class GameObject;
class RectTransform;
class ZoomManager;
class BoardController;
struct Sprite;
class Texture;
class Resources;
class Log;

// The puzzle board: grid geometry, snapping, joining into pieces, completion and the saved
// progress of the running puzzle. Board-local positions are in picture pixels from the
// picture's bottom-left corner.
class Board : public Component, public LiveInstance<Board> {
public:
    // The running puzzle's grid and cell step, held by its board; the static readers see the
    // running board's (zero without one).
    int row = 0;
    int col = 0;
    float tileSize = 0;
    static int Row() {
        const Board* b = instance.Get();
        return b ? b->row : 0;
    }
    static int Col() {
        const Board* b = instance.Get();
        return b ? b->col : 0;
    }
    static float TileSize() {
        const Board* b = instance.Get();
        return b ? b->tileSize : 0;
    }

    // The look of the puzzle's difficulty, and whether a tile or a piece of it is on the move.
    GameState gameState;
    bool tileMoving = false;
    bool pieceMoving = false;

    std::vector<Rect> tileRects;
    float worldWidth = 0;
    float worldHeight = 0;
    Vec3 bottomLeftCorner;
    std::vector<Handle<Tile>> boardTiles;
    std::vector<Handle<Piece>> pieces;
    std::vector<Handle<Tile>> fadedTiles;

    Handle<GameObject> completeView;
    Handle<Component> mainController;  // implements BoardController
    Handle<ZoomManager> zoomManager;
    Handle<RectTransform> rootCanvas;
    Handle<GameObject> dragRegion;
    Handle<GameObject> gameEndView;
    // The rectangle the board is fitted into (in the root canvas's units), where the screen's
    // layout leaves room for it between the controls and the tray; without one, the whole canvas.
    Handle<RectTransform> fitArea;

    // The running puzzle's masks (by tile index) and full picture, for restored tiles; either may
    // be empty.
    std::vector<std::shared_ptr<Sprite>> masks;
    std::shared_ptr<Texture> picture;

    // The board's design height from the built-in "board_layout" resource; the picture's height
    // with a warning when the resource is missing or unreadable.
    static float DesignHeight(const Resources& resources, Log& log);

    // Layout. The cell step comes from the board's own height now (its design height); a board
    // without a rectangle takes the built-in design height.
    void LoadSetting(int _row, int _col);
    void LoadSize(Const::IntSize size);
    Vec2 GetLocalPosition(const Tile& tile) const;
    Vec2 FindPosition(const Tile& tile) const;
    void AddTile2Board(Tile* tile);
    void TileMoveBackToScrollview(Tile* tile);

    // Joining.
    void OnTileRepositionComplete(Tile* tile);
    void OnTilesRepositionComplete(const std::vector<Handle<Tile>>& moved);
    void SoundPieceConnect(int numTiles);
    void DoMatchAnimation(Tile* centerTile, Piece* piece);
    void DoGroupAnimation(const std::vector<Handle<Tile>>& group);

    // Completion and saved progress. A save is committed within the frame of its move.
    void SaveProgress();
    LevelData GetLevelData() const;
    int GetNumDone() const;
    // Every tile of the grid lies on the board in its home cell.
    bool IsSolved() const;
    // What a finished puzzle stores (status "completed", the completed-puzzle counter, the rating
    // flag) and reports, once per board, committed with the frame's move.
    void RecordCompletion();
    // A board restored finished (a run that ended before its completion was stored) completes:
    // recorded at once, its end shown as after the last move.
    void CompleteIfSolved();
    // The end of the game shown: the complete view and the controller's end.
    void DoGameComplete();
    // Rebuild the board from a stored document. What could not have been saved is skipped with a
    // warning and its tiles stay for the tray: an index outside the grid or already on the board,
    // a loose tile off the grid's cells, a second tile on a taken cell, a piece wholly off the
    // board. Piece members may overhang the edge as a dragged piece may. Whether a piece is
    // fixed is worked out from its cells, never read from the document.
    std::vector<Handle<Tile>> LoadPieces(const std::vector<PieceData>& list);
    std::vector<Handle<Tile>> LoadTiles(const std::vector<TileData>& list);
    // After a restore: true neighbours that lie side by side join, as they would have on a drop
    // (the larger piece takes the smaller), with no sound, ripple or save.
    void JoinRestored();

    bool IsOnBoard(const Tile* tile) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Task MatchRipple(Handle<Tile> center, Handle<Piece> piece);
    Task CheckGameComplete();
    BoardController* Controller() const;
    GameObject* TileLayer() const;
    void CheckEdgeOnlyTray();
    std::vector<Handle<Tile>> LoadTileList(const std::vector<TileData>& list, bool pieceMembers);
    bool InsideGrid(Vec2 cell) const;

    std::string _saveBuffer;
    bool _completionRecorded = false;
};

}  // namespace pf
