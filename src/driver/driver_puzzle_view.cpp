/*
 * Answers the script driver's questions about the puzzle screen by reading the live scene on each
 * call; no result is kept in between. The board is found through its singleton and the tray
 * through MonoUtils, and lookups hand back null, an empty value or a fallback when these are gone.
 * Positions travel from board units to world units through the tile layer's transform, then to
 * pixels through the main camera. Each dump calls RequirePuzzle before it writes anything, so a
 * failed dump leaves the stream untouched.
 */
#include "driver/driver_puzzle_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "board/board.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "driver/driver_line.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "shell/screen_fader.h"

namespace pf {

namespace {
std::string Cell(Vec2 c) {
    return DriverLine::Number(c.x) + " " + DriverLine::Number(c.y);
}
}  // namespace

// The singleton can still point at a board whose object has been destroyed, so that case counts as
// no board.
Board* DriverPuzzleView::GetBoard() const {
    Board* board = Board::instance.Get();
    return board && !board->Owner()->IsDestroyed() ? board : nullptr;
}

// Both the board and MonoUtils must be there. The dumps use GetBoard() without another null check
// once this has returned Ok.
Result<void> DriverPuzzleView::RequirePuzzle() const {
    if (!GetBoard() || !MonoUtils::instance)
        return Result<void>::Error("no puzzle is open (use open-image first)");
    return Result<void>::Ok();
}

// Destroyed tiles can still turn up in the walk and are dropped here, which lets FindTile,
// TilesByIndex and Settled use each pointer directly.
std::vector<Tile*> DriverPuzzleView::AllTiles() const {
    std::vector<Tile*> tiles = _engine.Tree().FindObjectsOfType<Tile>(true);
    std::erase_if(tiles, [](Tile* t) { return t->Owner()->IsDestroyed(); });
    return tiles;
}

int DriverPuzzleView::TileCount() const {
    return Board::Row() * Board::Col();
}

// Walks the scene on every call and stops at the first match. The error names the valid range: a
// board of 4 rows and 6 columns reports tiles 0 to 23.
Result<Tile*> DriverPuzzleView::FindTile(int index) const {
    if (auto ok = RequirePuzzle(); !ok) return Result<Tile*>::Error(ok.error());
    for (Tile* t : AllTiles())
        if (t->tileIndex == index) return Result<Tile*>::Ok(t);
    return Result<Tile*>::Error("no tile " + std::to_string(index) + " (the puzzle has tiles 0 to " +
                                std::to_string(TileCount() - 1) + ")");
}

// A negative count is raised to 0 before the cast, as it would otherwise become a huge size.
// Indices outside the grid are skipped, and if two tiles share an index the later one in the walk
// stays.
std::vector<Tile*> DriverPuzzleView::TilesByIndex() const {
    std::vector<Tile*> byIndex(static_cast<std::size_t>(std::max(0, TileCount())), nullptr);
    for (Tile* t : AllTiles())
        if (t->tileIndex >= 0 && static_cast<std::size_t>(t->tileIndex) < byIndex.size())
            byIndex[static_cast<std::size_t>(t->tileIndex)] = t;
    return byIndex;
}

ScrollRect* DriverPuzzleView::Tray() const {
    MonoUtils* mono = MonoUtils::instance.Get();
    return mono ? mono->scrollRect.Get() : nullptr;
}

GameObject* DriverPuzzleView::TrayContent() const {
    MonoUtils* mono = MonoUtils::instance.Get();
    return mono ? mono->TrayContent() : nullptr;
}

// Only a direct child of the tray's content counts as in the tray.
bool DriverPuzzleView::InTray(const Tile& tile) const {
    GameObject* content = TrayContent();
    return content && tile.Owner()->Parent() == content;
}

// The order of the content's children is the tray order. ActiveSelf looks at the tile's own
// switch, so an inactive parent does not make its tiles count as hidden.
std::vector<Tile*> DriverPuzzleView::TrayTiles(bool includeHidden) const {
    std::vector<Tile*> out;
    GameObject* content = TrayContent();
    if (!content) return out;
    for (GameObject* child : content->Children()) {
        if (child->IsDestroyed()) continue;
        Tile* t = child->GetComponent<Tile>();
        if (t && (includeHidden || child->ActiveSelf())) out.push_back(t);
    }
    return out;
}

Rect DriverPuzzleView::TrayView() const {
    ScrollRect* tray = Tray();
    return tray ? tray->ViewRect()->WorldBounds() : Rect{};
}

// The margin on each side is a quarter of the tile's size along the tray: a tile 2 units wide in a
// view from x 0 to 10 needs its centre between 0.5 and 9.5. Capping the margin at a quarter of the
// view leaves the middle half usable; without it, a tile more than twice as long as the view could
// never pass.
bool DriverPuzzleView::InTrayView(const Tile& tile) const {
    const Rect view = TrayView();
    const Vec3 p = tile.Owner()->Position();
    float half = 0;
    if (TrayIsStrip()) {
        if (auto* rt = tile.Owner()->GetComponent<RectTransform>()) half = rt->WorldSize().x * 0.25f;
        half = std::min(half, view.width * 0.25f);
        return p.y >= view.y && p.y <= view.y + view.height && p.x >= view.x + half &&
               p.x <= view.x + view.width - half;
    }
    if (auto* rt = tile.Owner()->GetComponent<RectTransform>()) half = rt->WorldSize().y * 0.25f;
    half = std::min(half, view.height * 0.25f);
    return p.x >= view.x && p.x <= view.x + view.width && p.y >= view.y + half &&
           p.y <= view.y + view.height - half;
}

bool DriverPuzzleView::TrayIsStrip() const {
    const ScrollRect* tray = Tray();
    if (!tray) return false;
    // While a tile lifted from the tray is held, the tray's scrolling is off on its axis too.
    if (tray->horizontal != tray->vertical) return tray->horizontal;
    // With both axes on or both off the flags decide nothing, so the view's shape does; a square
    // view counts as a column.
    const Rect view = TrayView();
    return view.width > view.height;
}

float DriverPuzzleView::TrayAlong(Vec3 world) const {
    return TrayIsStrip() ? -world.x : world.y;
}

// A missing tray counts as at rest, so a wait on this does not hang for want of one.
bool DriverPuzzleView::TrayAtRest() const {
    ScrollRect* tray = Tray();
    if (!tray) return true;
    // The elastic spring-back approaches its end without ever quite reaching it.
    const Vec2 v = tray->Velocity(), offset = tray->CalculateOffset();
    return !tray->Dragging() && std::fabs(v.x) < 1 && std::fabs(v.y) < 1 && std::fabs(offset.x) < 0.5f &&
           std::fabs(offset.y) < 0.5f;
}

// The index is the position in the board's list, the same number DumpPieces prints, so the two
// dumps can be matched.
int DriverPuzzleView::PieceIndex(const Piece* piece) const {
    Board* board = GetBoard();
    if (!board || !piece) return -1;
    for (std::size_t i = 0; i < board->pieces.size(); ++i)
        if (board->pieces[i] == piece) return static_cast<int>(i);
    return -1;
}

// Board-local coordinates are relative to this object. The board's own object stands in when
// MonoUtils has no tile region.
GameObject* DriverPuzzleView::TileLayer() const {
    MonoUtils* mono = MonoUtils::instance.Get();
    if (mono && mono->tileRegion) return mono->tileRegion.Get();
    Board* board = GetBoard();
    return board ? board->Owner() : nullptr;
}

Vec2 DriverPuzzleView::ToScreen(Vec3 world) const {
    return _engine.MainCamera().WorldToScreen(world);
}
Vec3 DriverPuzzleView::ToWorld(Vec2 screen) const {
    return _engine.MainCamera().ScreenToWorld(screen);
}

Vec3 DriverPuzzleView::BoardToWorld(Vec2 boardLocal) const {
    GameObject* layer = TileLayer();
    return layer ? layer->TransformPoint({boardLocal.x, boardLocal.y, 0})
                 : Vec3{boardLocal.x, boardLocal.y, 0};
}

Vec2 DriverPuzzleView::BoardStepToScreen(Vec2 boardStep) const {
    GameObject* layer = TileLayer();
    // A step is a difference between two points, so TransformVector is used: it applies the
    // layer's scale and rotation but not its position, which TransformPoint would add.
    Vec3 world =
        layer ? layer->TransformVector({boardStep.x, boardStep.y, 0}) : Vec3{boardStep.x, boardStep.y, 0};
    return world.xy() * _engine.MainCamera().Scale();
}

std::optional<Vec2> DriverPuzzleView::CellCentre(int x, int y) const {
    Board* board = GetBoard();
    if (!board || x < 0 || y < 0 || x >= Board::Col() || y >= Board::Row()) return std::nullopt;
    // The rectangles are stored with the highest y first. With 4 rows and 6 columns, cell (2, 0)
    // gives (4 - 1 - 0) * 6 + 2 = 20 and cell (2, 3) gives 2.
    const auto k = static_cast<std::size_t>((Board::Row() - 1 - y) * Board::Col() + x);
    if (k >= board->tileRects.size()) return std::nullopt;
    return board->tileRects[k].Center();
}

bool DriverPuzzleView::OnScreen(Vec2 s) const {
    return s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(_engine.ScreenWidth()) &&
           s.y < static_cast<float>(_engine.ScreenHeight());
}

// Tries up to 25 points, the whole middle row before the others, and returns the first that is on
// screen and topmost. Candidates are set in the object's local space and then transformed, so they
// stay on a turned or scaled object. For a rectangle from x -50 to 50 they lie between -22 and 22.
std::optional<Vec2> DriverPuzzleView::UncoveredPoint(const GameObject& object) const {
    const EventSystem* events = EventSystem::Current(_engine.Tree());
    auto* rt = object.GetComponent<RectTransform>();
    if (!events || !rt || !object.ActiveInHierarchy()) return std::nullopt;
    const Rect r = rt->LocalRect();
    // The centre first, then rings outwards, but inside the middle of the rectangle: a tile's
    // rectangle includes its tabs, and a press on a neighbour's tab would pick the neighbour.
    static constexpr std::array<float, 5> Fractions{0.5f, 0.38f, 0.62f, 0.28f, 0.72f};
    for (float fy : Fractions)
        for (float fx : Fractions) {
            const Vec3 local{r.x + r.width * fx, r.y + r.height * fy, 0};
            const Vec2 screen = ToScreen(object.TransformPoint(local));
            if (OnScreen(screen) && events->IsUnder(screen, &object)) return screen;
        }
    return std::nullopt;
}

std::optional<Vec2> DriverPuzzleView::PressPoint(const Tile& tile) const {
    return UncoveredPoint(*tile.Owner());
}

// The static flags are asked first because they spare the scene walk. Pieces are reached through
// their tiles, and tiles in the tray are checked as well as those on the board.
bool DriverPuzzleView::Settled() const {
    if (Tile::IsMoving() || Piece::IsMoving()) return false;
    const Tweens& tweens = _engine.GetTweens();
    for (Tile* t : AllTiles()) {
        if (t->IsRotating() || t->IsFlashing() || tweens.IsTweening(t->Owner())) return false;
        if (Piece* p = t->piece.Get(); p && tweens.IsTweening(p->Owner())) return false;
    }
    return true;
}

bool DriverPuzzleView::FaderCovering() const {
    ScreenFader* fader = ScreenFader::instance.Get();
    return fader && fader->blockingImage && fader->blockingImage->Enabled();
}

Result<void> DriverPuzzleView::DumpTray(std::ostream& out) const {
    if (auto ok = RequirePuzzle(); !ok) return ok;
    out << "tray";
    // Hidden tiles are printed in brackets in their tray place, as in "tray 4 [7] 12".
    for (Tile* t : TrayTiles(true)) {
        if (t->Owner()->ActiveSelf())
            out << ' ' << t->tileIndex;
        else
            out << " [" << t->tileIndex << ']';
    }
    out << '\n';
    return Result<void>::Ok();
}

Result<void> DriverPuzzleView::DumpBoard(std::ostream& out) const {
    if (auto ok = RequirePuzzle(); !ok) return ok;
    for (const Handle<Tile>& h : GetBoard()->boardTiles) {
        const Tile* t = h.Get();
        if (!t) continue;
        const Piece* p = t->piece.Get();
        // A loose tile prints piece -1 and fixed 0, so every line has the same fields.
        out << "tile " << t->tileIndex << " cell " << Cell(t->position) << " home " << Cell(t->finalPosition)
            << " turns " << t->QuarterTurns() << " piece " << PieceIndex(p) << " fixed "
            << (p && p->isFixed ? 1 : 0) << '\n';
    }
    return Result<void>::Ok();
}

Result<void> DriverPuzzleView::DumpPieces(std::ostream& out) const {
    if (auto ok = RequirePuzzle(); !ok) return ok;
    const Board* board = GetBoard();
    for (std::size_t i = 0; i < board->pieces.size(); ++i) {
        const Piece* p = board->pieces[i].Get();
        // An empty entry is skipped but still uses up its number, which keeps the indices in step
        // with PieceIndex.
        if (!p) continue;
        out << "piece " << i << " fixed " << (p->isFixed ? 1 : 0) << " tiles";
        for (const Handle<Tile>& t : p->tiles)
            if (t) out << ' ' << t->tileIndex;
        out << '\n';
    }
    return Result<void>::Ok();
}

Result<void> DriverPuzzleView::DumpZoom(std::ostream& out) const {
    if (auto ok = RequirePuzzle(); !ok) return ok;
    ZoomManager* zoom = ZoomManager::instance.Get();
    if (!zoom) return Result<void>::Error("the puzzle screen has no zoom");
    out << "zoom " << DriverLine::Number(zoom->zoom) << '\n';
    return Result<void>::Ok();
}

}  // namespace pf
