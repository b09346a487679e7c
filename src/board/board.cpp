/*
 * Keeps the tiles lying on the puzzle grid, joins those that fit into pieces, and saves each step
 * until the picture is done. A tile has a current cell and a home cell, and two tiles belong
 * together when both cells differ by the same single step, wherever on the board they lie. A
 * finished move arrives at OnTilesRepositionComplete, which finds matches, merges pieces, saves,
 * and then checks for completion. Loading goes the other way: saved entries are checked one by
 * one, turned into tiles and pieces, and JoinRestored links neighbours the save left apart.
 * boardTiles, pieces and _completionRecorded are the shared state, and tileRects must be filled
 * before cells are turned into positions.
 */
#include "board/board.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "board/board_controller.h"
#include "board/board_events.h"
#include "board/drag_handler.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/tray_filter.h"
#include "board/zoom_manager.h"
#include "platform/bounded_json.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "platform/ui/rect_transform.h"
#include "state/prefs.h"
#include "state/stored_flags.h"

namespace pf {

namespace {

// Cell y counts upward, while tileRects runs from the top row down; FindPosition converts between
// the two.
constexpr Vec2 kDirections[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // left, right, up, down

// Lets the zoom-out finish before the end of the game; lost with the board.
Task CompleteAfterZoom(Handle<Board> board) {
    co_await WaitForSeconds(0.3f);
    if (auto* b = board.Get()) b->DoGameComplete();
}

// Silent when the engine has no BoardEvents.
void Play(Engine& engine, BoardEvents::Sound sound) {
    if (auto* e = BoardEvents::Of(engine)) e->PlaySound(sound, 0.1f);
}

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Without a board the caller gets a shared blank that is reset on every call, so anything written
// to it is lost at the next call and earlier references see the reset too.
GameState& GameState::Current() {
    if (Board* b = Board::instance.Get()) return b->gameState;
    static GameState blank;
    blank = GameState{};
    return blank;
}

void Board::Awake() {
    Claim(this);
}

void Board::OnDestroy() {
    Release(this);
}

// Null when the handle is empty or holds some other type, so callers test the result.
BoardController* Board::Controller() const {
    return dynamic_cast<BoardController*>(mainController.Get());
}

// The parent for new tiles and pieces: the shared tile region when there is one, else the board's
// own object.
GameObject* Board::TileLayer() const {
    auto* mono = MonoUtils::instance.Get();
    if (mono && mono->tileRegion) return mono->tileRegion.Get();
    return Owner();
}

bool Board::IsOnBoard(const Tile* tile) const {
    return std::any_of(boardTiles.begin(), boardTiles.end(),
                       [tile](const Handle<Tile>& h) { return h == tile; });
}

// ---- layout ----

float Board::DesignHeight(const Resources& resources, Log& log) {
    const float fallback = static_cast<float>(Const::ImageSize.y);
    auto text = resources.LoadText("board_layout");
    if (!text) {
        log.Warning("Board layout resource missing (" + text.error() + "); design height " +
                    std::to_string(fallback));
        return fallback;
    }
    auto parsed = BoundedJson::Parse(text.value());
    // A document that does not parse becomes a null value and falls through to the same warning
    // and fallback as a missing, non-numeric, zero or negative height.
    nlohmann::json doc = parsed ? std::move(parsed).value() : nlohmann::json();
    if (doc.is_object())
        if (auto it = doc.find("designHeight"); it != doc.end() && it->is_number() && it->get<float>() > 0)
            return it->get<float>();
    log.Warning("Board layout resource has no positive designHeight; design height " +
                std::to_string(fallback));
    return fallback;
}

void Board::LoadSetting(int _row, int _col) {
    row = _row;
    col = _col;
    // The board's design height decides the cell step; LoadSize resizes the board later.
    auto* rt = Owner()->GetComponent<RectTransform>();
    const float height = rt ? rt->Size().y : DesignHeight(Resources(), GetEngine().GetLog());
    // A height of 1200 with 6 rows gives a step of 200. LoadSize does not recompute this, so the
    // order of the two calls matters.
    tileSize = row > 0 ? height / static_cast<float>(row) : 0;
}

void Board::LoadSize(Const::IntSize size) {
    const RectTransform* area = fitArea ? fitArea.Get() : rootCanvas.Get();
    const float a = area ? area->Size().x : 0, b = area ? area->Size().y : 0;
    auto* own = RectTransform::Ensure(Owner());
    const Vec2 s{static_cast<float>(size.x), static_cast<float>(size.y)};
    own->SetSize(s);
    // Fits the whole picture inside the area: the relatively wider side decides. A 1200 x 800
    // picture in a 900 x 900 area compares 1.5 with 1, so the scale is 900 / 1200 = 0.75 and it
    // covers 900 x 600.
    const float scale = s.x / s.y > a / b ? a / s.x : b / s.y;
    Owner()->SetLocalScale({scale, scale, scale});
    // The drag layer takes the same scale, so a tile keeps its size on screen when it moves
    // between the layers.
    if (auto* d = dragRegion.Get()) d->SetLocalScale({scale, scale, scale});
    if (auto* g = gameEndView.Get()) {
        Vec3 p = g->LocalPosition();
        g->SetLocalPosition({p.x, p.y, 0});
    }
    // Read after the scaling so that the world sizes include it. Corner 0 is the bottom left, 1
    // the top left and 3 the bottom right.
    const auto corners = own->GetWorldCorners();
    worldWidth = corners[3].x - corners[0].x;
    worldHeight = corners[1].y - corners[0].y;
    bottomLeftCorner = corners[0];
}

Vec2 Board::GetLocalPosition(const Tile& tile) const {
    // Starts from the centre of the tile's home rectangle and adds its distance from home in
    // cells. With a step of 200, a tile at home in (2, 1) but lying at (4, 1) is 400 right of its
    // home centre. tileIndex is not checked here and must be within tileRects.
    const Rect& r = tileRects[static_cast<std::size_t>(tile.tileIndex)];
    const Vec2 c = r.Position() + r.Size() * 0.5f;
    return c + (tile.position - tile.finalPosition) * tileSize;
}

// Picks the nearest cell centre, so the result is inside the grid however far out the tile was
// dropped; on a tie the lower index wins. With 4 rows and 5 columns, index 7 is column 2 and row 3
// - 1 = 2 counted from the bottom.
Vec2 Board::FindPosition(const Tile& tile) const {
    const Vec3 p = tile.Owner()->LocalPosition();
    float best = 2147483648.0f;
    int k = 0;
    for (std::size_t i = 0; i < tileRects.size(); ++i) {
        const float d = Vec2::Distance({p.x, p.y}, tileRects[i].Center());
        if (d < best) {
            best = d;
            k = static_cast<int>(i);
        }
    }
    return {static_cast<float>(k % col), static_cast<float>((row - 1) - k / col)};
}

void Board::AddTile2Board(Tile* tile) {
    // The cell is stored first because GetLocalPosition reads it. The tile is not entered in
    // boardTiles here; OnTileRepositionComplete does that.
    tile->position = FindPosition(*tile);
    const Vec2 target = GetLocalPosition(*tile);
    tile->MoveTo({target.x, target.y, tile->Owner()->LocalPosition().z});
}

void Board::TileMoveBackToScrollview(Tile* tile) {
    std::erase_if(boardTiles, [tile](const Handle<Tile>& h) { return h == tile; });
}

// ---- joining ----

void Board::OnTileRepositionComplete(Tile* tile) {
    // A tile moved again is already listed. A second entry would upset IsSolved, which compares
    // the length of the list with the number of cells.
    if (!IsOnBoard(tile)) boardTiles.emplace_back(tile);
    OnTilesRepositionComplete({Handle<Tile>(tile)});
    CheckEdgeOnlyTray();
}

// Once the tray shows no edge tile while the edge filter is on, the filter is switched off so the
// tray does not look empty. The toggle is reached only with the filter on, so here it can only
// turn it off.
void Board::CheckEdgeOnlyTray() {
    BoardController* controller = Controller();
    if (!controller || !controller->EnableEdgeTile()) return;
    auto* mono = MonoUtils::instance.Get();
    GameObject* content = mono ? mono->TrayContent() : nullptr;
    if (content && TrayFilter::AnyEdgeTileShown(*content)) return;
    controller->ToggleEdgeTile();
}

void Board::OnTilesRepositionComplete(const std::vector<Handle<Tile>>& movedHandles) {
    // Handles are resolved once at the start, and tiles that no longer exist drop out.
    std::vector<Tile*> moved;
    moved.reserve(movedHandles.size());
    for (auto& h : movedHandles)
        if (auto* t = h.Get()) moved.push_back(t);
    if (moved.empty()) return;
    // A lone tile that is still turned cannot match, so the call ends before any join or save.
    if (moved.size() == 1 && !moved[0]->IsFinalRotation()) return;

    // Others in boardTiles order; a tile matches the first direction that fits and is found once.
    std::vector<Tile*> found;
    // Moved tiles are left out, otherwise the members of a dragged piece would match each other.
    std::vector<Tile*> others;
    others.reserve(boardTiles.size());
    for (auto& h : boardTiles)
        if (auto* t = h.Get(); t && !Contains(moved, t)) others.push_back(t);
    for (Tile* t : moved) {
        for (Tile* o : others) {
            for (const Vec2& d : kDirections) {
                // Both cells must differ by the same step. A tile at (3, 2) with home (1, 0)
                // matches one at (4, 2) with home (2, 0), although neither is at home.
                if (o->position == t->position + d && o->finalPosition == t->finalPosition + d &&
                    o->IsFinalRotation()) {
                    if (!Contains(found, o)) found.push_back(o);
                    break;
                }
            }
        }
    }

    if (!found.empty()) {
        // Has to be asked before the join below adds the first piece.
        if (pieces.empty())
            if (auto* e = BoardEvents::Of(GetEngine())) e->LogFirstTilesLinked();

        // The distinct pieces taking part: those of the matched tiles and, when several tiles
        // moved, the one they came with.
        std::vector<Piece*> groups;
        for (Tile* t : found)
            if (auto* p = t->piece.Get(); p && !Contains(groups, p)) groups.push_back(p);
        if (moved.size() >= 2)
            if (auto* p = moved[0]->piece.Get(); p && !Contains(groups, p)) groups.push_back(p);

        if (groups.empty()) {
            GameObject* layer = TileLayer();
            auto* mono = MonoUtils::instance.Get();
            GameObject* object = mono ? mono->NewPiece(layer) : Tree().Instantiate(&Piece::Build, layer);
            object->SetLocalScale({1, 1, 1});
            object->SetLocalPosition({0, 0, 0});
            Piece* piece = object->GetComponent<Piece>();
            found.push_back(moved[0]);
            // The matches first, the arriving tile last.
            for (Tile* t : found) piece->AddTile(t);
            piece->ReOrderSiblingIndex();
            pieces.emplace_back(piece);
            DoMatchAnimation(moved[0], piece);
            SoundPieceConnect(1);
        } else {
            // The largest piece survives and takes over the rest; the first one wins a tie. With
            // sizes 3, 5 and 5, the first five stays and receives the other eight tiles.
            Piece* largest = groups[0];
            for (Piece* p : groups)
                if (p->tiles.size() > largest->tiles.size()) largest = p;
            for (Piece* p : groups) {
                if (p == largest) continue;
                // The tiles are handed over before their old piece is destroyed, since the list
                // lives in that piece. Removing it from pieces first keeps it out of later saves.
                largest->AddTiles(p->tiles);
                p->tiles.clear();
                std::erase_if(pieces, [p](const Handle<Piece>& h) { return h == p; });
                Tree().DestroyImmediate(p->Owner());
            }
            if (moved.size() == 1) found.push_back(moved[0]);
            // Tiles that came in with a merged piece already have one; only loose tiles are added
            // here.
            for (Tile* t : found)
                if (!t->piece) largest->AddTile(t);
            largest->CheckFixed();
            largest->ReOrderSiblingIndex();
            DoMatchAnimation(moved[0], largest);
            SoundPieceConnect(static_cast<int>(moved.size()));
        }
    }
    SaveProgress();
    // The move that finishes the picture and its completion are stored in one commit; the end
    // of the game is shown afterwards.
    if (!found.empty() && !_completionRecorded && IsSolved()) {
        // Must follow SaveProgress: RecordCompletion sets the flag that makes SaveProgress return
        // without writing, and the final layout would not be stored.
        RecordCompletion();
        StartTask(CheckGameComplete());
    }
}

// Progress outranks the size of the move: on a board of 20, 20 tiles done plays the last sound and
// 19 the one before it, whatever numTiles is.
void Board::SoundPieceConnect(int numTiles) {
    const int total = row * col;
    const int done = GetNumDone();
    if (done == total) {
        Play(GetEngine(), BoardEvents::Sound::PieceConnectLast);
    } else if (done == total - 1) {
        Play(GetEngine(), BoardEvents::Sound::PieceConnectPreLast);
    } else if (numTiles == 1) {
        Play(GetEngine(), BoardEvents::Sound::PieceConnect);
    } else if (numTiles == 2) {
        Play(GetEngine(), BoardEvents::Sound::PieceConnect2);
    } else {
        Play(GetEngine(), BoardEvents::Sound::PieceConnect3);
    }
}

void Board::DoMatchAnimation(Tile* centerTile, Piece* piece) {
    StartTask(MatchRipple(Handle<Tile>(centerTile), Handle<Piece>(piece)));
}

void Board::DoGroupAnimation(const std::vector<Handle<Tile>>& group) {
    for (auto& h : group)
        if (auto* t = h.Get()) t->DoMatchAnimation();
}

// Flashes the piece in rings around the centre tile, one ring a frame and two at most. With
// distances 0, 1, 1 and 1.41, the centre flashes, then the two neighbours, and the diagonal tile
// does not.
Task Board::MatchRipple(Handle<Tile> center, Handle<Piece> piece) {
    if (!center || !piece) co_return;
    // Copied now because the centre tile may be gone after a wait.
    const Vec2 c = center->position;
    auto distance = [c](const Handle<Tile>& h) { return h ? Vec2::Distance(h->position, c) : 0.0f; };
    {
        // Sort positions by precomputed distance; equal distances keep the members' order.
        const auto& members = piece->tiles;
        std::vector<float> d(members.size());
        std::vector<std::uint32_t> order(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            d[i] = distance(members[i]);
            order[i] = static_cast<std::uint32_t>(i);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&d](std::uint32_t a, std::uint32_t b) { return d[a] < d[b]; });
        fadedTiles.clear();
        fadedTiles.reserve(members.size());
        for (std::uint32_t i : order) fadedTiles.push_back(members[i]);
    }

    // A newer ripple may replace fadedTiles while this one waits; read it afresh every step.
    std::vector<Handle<Tile>> group;
    float groupDistance = 0;
    int flashed = 0;
    for (std::size_t i = 0; i < fadedTiles.size(); ++i) {
        const float d = distance(fadedTiles[i]);
        // Exact comparison is enough to part the rings, as whole-number cells the same way off
        // give the same distance: (1, 0) and (0, 1) are both 1.
        if (!group.empty() && d != groupDistance) {
            DoGroupAnimation(group);
            co_await NextFrame();
            group.clear();
            if (++flashed == 2) co_return;
            // The list may have become shorter during the wait.
            if (i >= fadedTiles.size()) break;
        }
        group.push_back(fadedTiles[i]);
        groupDistance = d;
    }
    // The loop flashes a ring only on meeting the next one, so the outermost ring of a small piece
    // is left for here.
    if (flashed <= 1 && !group.empty()) DoGroupAnimation(group);
}

// ---- completion and saved progress ----

int Board::GetNumDone() const {
    // A tile at home but still turned is not done: it would come back upright after a resume
    // and so be counted right for a move never made.
    int done = 0;
    for (auto& h : boardTiles)
        if (auto* t = h.Get(); t && t->position == t->finalPosition && t->IsFinalRotation()) ++done;
    return done;
}

// A tile in a piece is written under that piece and a loose one in the separate list, so none
// appears in both. Rotation is not stored. Five tiles done out of 20 gives a progress of 0.25, and
// an empty grid gives 0.
LevelData Board::GetLevelData() const {
    LevelData data;
    data.pieces.reserve(pieces.size());
    for (auto& ph : pieces) {
        const Piece* p = ph.Get();
        if (!p) continue;
        PieceData pd;
        pd.isFixed = p->isFixed;
        pd.tiles.reserve(p->tiles.size());
        for (auto& th : p->tiles)
            if (const Tile* t = th.Get()) pd.tiles.push_back({t->tileIndex, t->position.x, t->position.y});
        data.pieces.push_back(std::move(pd));
    }
    for (auto& th : boardTiles)
        if (const Tile* t = th.Get(); t && !t->piece)
            data.tiles.push_back({t->tileIndex, t->position.x, t->position.y});
    const int total = row * col;
    data.progressDone = total > 0 ? static_cast<float>(GetNumDone()) / static_cast<float>(total) : 0.0f;
    return data;
}

void Board::SaveProgress() {
    // A finished board stays stored as it was when it was finished.
    if (_completionRecorded) return;
    Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
    _saveBuffer.clear();
    GetLevelData().AppendJson(_saveBuffer);
    Prefs::SetCurrentProgress(_saveBuffer);
    // A move is done once it is on disk: a kill right after it must not take it back.
    Prefs::Store().CommitThisFrame();
}

// An empty grid is not solved, nor is one with tiles still missing or a handle whose tile is gone.
bool Board::IsSolved() const {
    const std::size_t total = static_cast<std::size_t>(row) * static_cast<std::size_t>(col);
    if (total == 0 || boardTiles.size() != total) return false;
    for (auto& h : boardTiles)
        if (!h || h->position != h->finalPosition) return false;
    return true;
}

void Board::RecordCompletion() {
    // Set first, so that no later SaveProgress can put the status back to in progress or lead to a
    // second count.
    _completionRecorded = true;
    Prefs::SetCurrentStatus(Const::STATUS_COMPLETE);
    Prefs::SetTotalCompletedPuzzles(Prefs::TotalCompletedPuzzles() + 1);
    StoredFlags::SetIsGameRateDeclined(false);
    Prefs::Store().CommitThisFrame();
    if (auto* e = BoardEvents::Of(GetEngine())) {
        e->LogPuzzleCompleted();
        e->LogTimeSpentForPuzzle();
    }
}

// The same ending as after a joining move, but without needing a new match. The flag makes
// repeated calls harmless.
void Board::CompleteIfSolved() {
    if (_completionRecorded || !IsSolved()) return;
    RecordCompletion();
    StartTask(CheckGameComplete());
}

Task Board::CheckGameComplete() {
    co_await WaitForSeconds(0.5f);
    // The board's own zoom manager goes before the shared one. When zoomed, the end comes 0.3
    // seconds after the zoom-out starts, 0.8 in all.
    ZoomManager* zoom = zoomManager ? zoomManager.Get() : ZoomManager::instance.Get();
    if (zoom && zoom->zoom != 1) {
        zoom->ZoomOut();
        StartTask(CompleteAfterZoom(Handle<Board>(this)));
    } else {
        DoGameComplete();
    }
}

void Board::DoGameComplete() {
    if (auto* v = completeView.Get()) v->SetActive(true);
    if (auto* c = Controller()) c->OnComplete();
}

// Bounds are inclusive: 5 columns allow x from 0 to 4. A NaN fails every comparison and counts as
// outside, which LoadPieces relies on.
bool Board::InsideGrid(Vec2 cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.x <= static_cast<float>(col - 1) &&
           cell.y <= static_cast<float>(row - 1);
}

std::vector<Handle<Tile>> Board::LoadTiles(const std::vector<TileData>& list) {
    return LoadTileList(list, false);
}

// Accepts saved tiles one at a time; an unusable entry is logged and skipped without stopping the
// others. The checks run in a needed order: the index before it is used on taken, finiteness
// before rounding, and the range before the cell is converted to integers.
std::vector<Handle<Tile>> Board::LoadTileList(const std::vector<TileData>& list, bool pieceMembers) {
    std::vector<Handle<Tile>> created;
    // An index has to be valid for both the grid and tileRects, so the smaller count is the limit.
    const int total = std::min(row * col, static_cast<int>(tileRects.size()));
    std::vector<bool> taken(static_cast<std::size_t>(std::max(total, 0)), false);
    // Cells are whole numbers within a few grid sizes of the board, so a pair of them is a key.
    std::set<std::pair<int, int>> occupied;
    auto cellKey = [](Vec2 c) { return std::pair{static_cast<int>(c.x), static_cast<int>(c.y)}; };
    for (auto& h : boardTiles)
        if (auto* t = h.Get()) {
            // Tiles already on the board count as well, so entries from separate LoadTiles and
            // LoadPieces calls cannot claim the same tile or cell.
            if (t->tileIndex >= 0 && t->tileIndex < total)
                taken[static_cast<std::size_t>(t->tileIndex)] = true;
            occupied.insert(cellKey(t->position));
        }

    auto& log = GetEngine().GetLog();
    auto* mono = MonoUtils::instance.Get();
    GameObject* layer = TileLayer();
    const std::string tileWord = pieceMembers ? "piece tile " : "tile ";
    created.reserve(list.size());
    for (const TileData& d : list) {
        if (d.tileIndex < 0 || d.tileIndex >= total) {
            log.Warning("Saved progress names tile " + std::to_string(d.tileIndex) + " outside the " +
                        std::to_string(row) + " x " + std::to_string(col) + " grid; skipped");
            continue;
        }
        const auto index = static_cast<std::size_t>(d.tileIndex);
        if (taken[index]) {
            log.Warning("Saved progress names tile " + std::to_string(d.tileIndex) +
                        " twice; the later one is skipped");
            continue;
        }
        Vec2 cell{d.positionX, d.positionY};
        if (!std::isfinite(cell.x) || !std::isfinite(cell.y)) {
            log.Warning("Saved progress puts " + tileWord + std::to_string(d.tileIndex) +
                        " at no finite cell; it goes back to the tray");
            continue;
        }
        if (cell.x != std::round(cell.x) || cell.y != std::round(cell.y)) {
            log.Warning("Saved progress puts tile " + std::to_string(d.tileIndex) +
                        " between cells; rounded");
            cell = {std::round(cell.x), std::round(cell.y)};
        }
        // A loose tile always lies on a cell; a piece member may hang over the edge by less than
        // the board's own size.
        const Vec2 span{static_cast<float>(col - 1), static_cast<float>(row - 1)};
        // With 5 columns span.x is 4, so a piece member may have x from -4 to 8, and a loose tile
        // only 0 to 4.
        const bool placeable = pieceMembers ? cell.x >= -span.x && cell.y >= -span.y &&
                                                  cell.x <= 2 * span.x && cell.y <= 2 * span.y
                                            : InsideGrid(cell);
        if (!placeable) {
            log.Warning("Saved progress puts " + tileWord + std::to_string(d.tileIndex) + " off the " +
                        std::to_string(row) + " x " + std::to_string(col) +
                        " grid; it goes back to the tray");
            continue;
        }
        if (!occupied.insert(cellKey(cell)).second) {
            log.Warning("Saved progress puts tile " + std::to_string(d.tileIndex) +
                        " on a cell already taken; it goes back to the tray");
            continue;
        }
        // Marked only once the entry has passed every check, so a refused one does not block a
        // later usable entry for the same tile.
        taken[index] = true;
        GameObject* object = mono ? mono->NewTile(layer) : Tree().Instantiate(&Tile::Build, layer);
        Tile* tile = object->GetComponent<Tile>();
        const std::shared_ptr<Sprite> mask = index < masks.size() ? masks[index] : nullptr;
        tile->Dress(d.tileIndex, false, mask, picture, tileRects[index]);
        // Dragged like a tile dropped in this session: through the board drag layer, and back
        // into the tray when released over it.
        if (auto* handler = object->GetComponent<DragHandler>(); handler && mono) {
            handler->scrollRect = mono->scrollRect;
            handler->dragParent = mono->dragRegion;
        }
        // The cell goes in before GetLocalPosition, which reads it. The tile is placed directly,
        // without the move a drop makes.
        tile->position = cell;
        const Vec2 p = GetLocalPosition(*tile);
        object->SetLocalPosition({p.x, p.y, 0});
        boardTiles.emplace_back(tile);
        created.emplace_back(tile);
    }
    return created;
}

// Joins fitting neighbours after a load, without the sound, animation or save of a player's move.
// For loose tiles A, B and C in a row, A finds B and a piece is made, then B finds C and adds it
// to that piece.
void Board::JoinRestored() {
    std::map<std::pair<int, int>, Tile*> byCell;
    for (auto& h : boardTiles)
        if (Tile* t = h.Get()) byCell[{static_cast<int>(t->position.x), static_cast<int>(t->position.y)}] = t;
    auto* mono = MonoUtils::instance.Get();
    std::vector<Piece*> touched;
    // boardTiles order, each tile looking right and up: every adjacent pair is seen once.
    for (auto& h : boardTiles) {
        Tile* t = h.Get();
        if (!t || !t->IsFinalRotation()) continue;
        for (const Vec2 d : {Vec2{1, 0}, Vec2{0, 1}}) {
            const Vec2 cell = t->position + d;
            auto it = byCell.find({static_cast<int>(cell.x), static_cast<int>(cell.y)});
            if (it == byCell.end()) continue;
            Tile* o = it->second;
            if (o->finalPosition != t->finalPosition + d || !o->IsFinalRotation()) continue;
            Piece* a = t->piece.Get();
            Piece* b = o->piece.Get();
            // Already together, as happens when a square of four closes.
            if (a && a == b) continue;
            if (!a && !b) {
                GameObject* object =
                    mono ? mono->NewPiece(TileLayer()) : Tree().Instantiate(&Piece::Build, TileLayer());
                object->SetLocalScale({1, 1, 1});
                object->SetLocalPosition({0, 0, 0});
                Piece* piece = object->GetComponent<Piece>();
                piece->AddTile(t);
                piece->AddTile(o);
                pieces.emplace_back(piece);
                touched.push_back(piece);
                continue;
            }
            if (!a || !b) {
                Piece* into = a ? a : b;
                into->AddTile(a ? o : t);
                if (!Contains(touched, into)) touched.push_back(into);
                continue;
            }
            // On equal sizes the piece of the tile being looked at is kept.
            Piece* larger = a->tiles.size() >= b->tiles.size() ? a : b;
            Piece* smaller = larger == a ? b : a;
            larger->AddTiles(smaller->tiles);
            smaller->tiles.clear();
            std::erase_if(pieces, [smaller](const Handle<Piece>& p) { return p == smaller; });
            // touched holds plain pointers, so the piece must leave it before it is destroyed, or
            // the last loop would use a dead one.
            std::erase(touched, smaller);
            Tree().DestroyImmediate(smaller->Owner());
            if (!Contains(touched, larger)) touched.push_back(larger);
        }
    }
    // Done once per surviving piece after all joins, when its tiles are final.
    for (Piece* p : touched) {
        p->CheckFixed();
        p->ReOrderSiblingIndex();
    }
}

std::vector<Handle<Tile>> Board::LoadPieces(const std::vector<PieceData>& list) {
    std::vector<Handle<Tile>> all;
    auto* mono = MonoUtils::instance.Get();
    GameObject* layer = TileLayer();
    auto& log = GetEngine().GetLog();
    for (const PieceData& d : list) {
        // A dragged piece may overhang the board but never leave it.
        const bool onBoard = std::any_of(d.tiles.begin(), d.tiles.end(), [this](const TileData& t) {
            // One member inside the grid is enough. A piece with no tiles at all fails this test
            // too.
            return InsideGrid({std::round(t.positionX), std::round(t.positionY)});
        });
        if (!onBoard) {
            log.Warning("Saved progress holds a piece wholly off the board; its tiles go back to the tray");
            continue;
        }
        // A member refused here is missing from the piece, and the rest are still kept together.
        std::vector<Handle<Tile>> tiles = LoadTileList(d.tiles, true);
        if (tiles.empty()) {
            log.Warning("Saved progress holds a piece without usable tiles; skipped");
            continue;
        }
        GameObject* object = mono ? mono->NewPiece(layer) : Tree().Instantiate(&Piece::Build, layer);
        object->SetLocalScale({1, 1, 1});
        object->SetLocalPosition({0, 0, 0});
        Piece* piece = object->GetComponent<Piece>();
        piece->AddTiles(tiles);
        piece->ReOrderSiblingIndex();
        // Worked out from the tiles that were really restored, so it has to come after AddTiles;
        // the saved flag serves only for the warning.
        piece->isFixed = piece->IsFixed();
        if (d.isFixed && !piece->isFixed)
            log.Warning("Saved progress marks a piece fixed that does not hold the corners; it can move");
        pieces.emplace_back(piece);
        all.insert(all.end(), tiles.begin(), tiles.end());
    }
    return all;
}

}  // namespace pf
