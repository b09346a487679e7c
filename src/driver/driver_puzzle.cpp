/*
 * Carries out the puzzle commands of a driver script by playing them as pointer gestures and
 * checking where the tiles end up. Execute reads the arguments, waits for the screen to rest and
 * hands over to one gesture method; Solve chains the same gestures until the puzzle is complete. A
 * carried tile goes through Grab, which presses it and returns the grab offset, then
 * MoveAndRelease, which uses that offset and the frame stored in _pressFrame. Positions are
 * measured through _view just before use, because scrolling, zooming and the moves themselves
 * shift them.
 */
#include "driver/driver_puzzle.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "driver/driver_frames.h"
#include "driver/driver_line.h"
#include "driver/driver_pointer.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/picture_codec.h"
#include "platform/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "play/main_controller.h"
#include "play/puzzle_launcher.h"
#include "shell/c_utils.h"
#include "state/const.h"
#include "state/difficulty.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

namespace {

using R = Result<void>;

// A press held at least this long is never a quick tap (the game's limit is 0.3 s).
constexpr int MinHoldFrames = 24;
// Sideways move that lifts a tray tile: well past the 10-pixel drag threshold.
constexpr float LiftDistance = 48;
// Pixels per frame of a synthetic move: brisk, yet every frame sees the pointer move.
constexpr float MoveSpeed = 30;
// A tray scroll moves slower and rests before the release, so the tray does not coast.
constexpr float ScrollSpeed = 20;
constexpr int ScrollRestFrames = 40;
// Used for taps on tiles and buttons alike, and well below the 0.3 s limit named above.
constexpr float TapSeconds = 0.1f;

// Frames for a move at the given pixels per frame: 600 pixels at speed 30 take 20 frames. The
// lower bound of 4 keeps even a tiny or zero move a real gesture, and beyond 90 frames the pointer
// moves faster instead of taking longer.
int StepsFor(float distance, float speed) {
    return std::clamp(static_cast<int>(std::ceil(distance / speed)), 4, 90);
}

std::string TileName(const Tile& t) {
    return "tile " + std::to_string(t.tileIndex);
}

}  // namespace

DriverPuzzle::DriverPuzzle(DriverFrames& frames, DriverPointer& pointer)
    : _frames(frames), _pointer(pointer), _view(frames.GetEngine()) {}

// The names here must match the branches of Execute, which answers a name it does not know with an
// error.
bool DriverPuzzle::Handles(const std::string& c) const {
    return c == "open-image" || c == "drop" || c == "drop-at" || c == "to-tray" || c == "tap" ||
           c == "drag" || c == "scroll-tray" || c == "click" || c == "solve";
}

// The branches read their arguments before WaitSettled, so a mistyped line is refused before a
// gesture starts.
Result<void> DriverPuzzle::Execute(const DriverLine& line) {
    const std::string& c = line.Command();
    if (c == "open-image") return OpenImage(line);
    if (c == "scroll-tray") {
        if (auto ok = line.ExpectArgs(1, 1, "scroll-tray DY"); !ok) return ok;
        auto dy = line.Float(0, -100000, 100000);
        if (!dy) return R::Error(dy.error());
        if (auto ok = _view.RequirePuzzle(); !ok) return ok;
        if (auto ok = WaitSettled(); !ok) return ok;
        return ScrollTray(dy.value());
    }
    if (c == "click") {
        if (auto ok = line.ExpectArgs(1, 1, "click NAME"); !ok) return ok;
        return Click(line.Arg(0));
    }
    if (c == "solve") {
        if (auto ok = line.ExpectArgs(0, 0, "solve"); !ok) return ok;
        return Solve();
    }
    if (c == "drop" || c == "drop-at") {
        if (auto ok = line.ExpectArgs(3, 3, c == "drop" ? "drop TILE X Y" : "drop-at TILE BX BY"); !ok)
            return ok;
        auto tile = LooseTile(line, 0);
        if (!tile) return R::Error(tile.error());
        Vec2 target;
        if (c == "drop") {
            // X and Y are held to the board's columns and rows before the result of CellCentre is
            // dereferenced.
            auto x = line.Int(1, 0, Board::Col() - 1);
            if (!x) return R::Error("X: " + x.error());
            auto y = line.Int(2, 0, Board::Row() - 1);
            if (!y) return R::Error("Y: " + y.error());
            target = *_view.CellCentre(static_cast<int>(x.value()), static_cast<int>(y.value()));
        } else {
            auto x = line.Float(1, -100000, 100000);
            if (!x) return R::Error("BX: " + x.error());
            auto y = line.Float(2, -100000, 100000);
            if (!y) return R::Error("BY: " + y.error());
            target = {x.value(), y.value()};
        }
        if (auto ok = WaitSettled(); !ok) return ok;
        if (auto ok = Drop(*tile.value(), target); !ok) return ok;
        // Only drop promises a cell. A tile that joined a piece counts as landed too, and drop-at
        // leaves the landing place unchecked because its target may be any board position.
        if (c == "drop" && !_view.GetBoard()->IsOnBoard(tile.value()) && !tile.value()->piece)
            return R::Error(TileName(*tile.value()) + " did not land on the board");
        return R::Ok();
    }
    if (c == "to-tray") {
        if (auto ok = line.ExpectArgs(2, 2, "to-tray TILE SLOT"); !ok) return ok;
        auto tile = LooseTile(line, 0);
        if (!tile) return R::Error(tile.error());
        auto slot = line.Int(1, 0, 100000);
        if (!slot) return R::Error("SLOT: " + slot.error());
        if (auto ok = WaitSettled(); !ok) return ok;
        return ToTray(*tile.value(), static_cast<int>(slot.value()));
    }
    if (c == "tap") {
        if (auto ok = line.ExpectArgs(1, 1, "tap TILE"); !ok) return ok;
        auto index = line.Int(0, 0, 100000);
        if (!index) return R::Error(index.error());
        // FindTile rather than LooseTile, so a tile that belongs to a piece can be tapped as well.
        auto tile = _view.FindTile(static_cast<int>(index.value()));
        if (!tile) return R::Error(tile.error());
        if (!tile.value()->Owner()->ActiveSelf())
            return R::Error(TileName(*tile.value()) + " is hidden by the edge filter");
        if (auto ok = WaitSettled(); !ok) return ok;
        return Tap(*tile.value());
    }
    if (c == "drag") {
        if (auto ok = line.ExpectArgs(3, 3, "drag TILE DX DY"); !ok) return ok;
        auto index = line.Int(0, 0, 100000);
        if (!index) return R::Error(index.error());
        auto tile = _view.FindTile(static_cast<int>(index.value()));
        if (!tile) return R::Error(tile.error());
        if (!tile.value()->piece)
            return R::Error(TileName(*tile.value()) + " is not part of a piece (use drop for a single tile)");
        // DX and DY count cells, not pixels, and may be fractions; DragPiece multiplies them by
        // the tile size.
        auto dx = line.Float(1, -1000, 1000);
        if (!dx) return R::Error("DX: " + dx.error());
        auto dy = line.Float(2, -1000, 1000);
        if (!dy) return R::Error("DY: " + dy.error());
        if (auto ok = WaitSettled(); !ok) return ok;
        return DragPiece(*tile.value(), {dx.value(), dy.value()});
    }
    return R::Error("unknown command '" + c + "'");
}

// ---- opening ----

Result<void> DriverPuzzle::OpenImage(const DriverLine& line) {
    if (auto ok = line.ExpectArgs(2, 3, "open-image PATH DIFFICULTY [rotation]"); !ok) return ok;
    const std::string& path = line.Arg(0);
    auto difficulty = line.Int(1, 0, 4);
    if (!difficulty) return R::Error("DIFFICULTY: " + difficulty.error());
    if (line.ArgCount() == 3 && line.Arg(2) != "rotation")
        return R::Error("the third word may only be 'rotation', not '" + line.Arg(2) + "'");
    // The picture is read before anything on screen changes, so a file that cannot be read leaves
    // the current puzzle open.
    auto picture = PuzzleLauncher::ReadImage(path);
    if (!picture) return R::Error(picture.error());
    SceneTree& tree = _frames.GetEngine().Tree();
    const int main = static_cast<int>(Scenes::Main);
    if (!tree.HasScene(main)) return R::Error("this build has no puzzle scene");
    if (auto ok = WaitSettled(); !ok) return ok;

    // Taken before Start: as long as this handle still refers to a board, the wait below goes on,
    // so the old puzzle cannot pass for the new one. With no puzzle open it is empty from the
    // start.
    Handle<Board> previous = Board::instance;
    PuzzleLauncher::Start(tree, path, std::move(picture).value(), static_cast<Difficulty>(difficulty.value()),
                          line.ArgCount() == 3);
    // Opening counts as finished only when the main scene is active, the old board is gone, a new
    // one exists, the fade is over, the tray content holds its empty tile and the tiles have
    // settled. Fewer checks could let the next line act on a half-built screen.
    auto started = [&] {
        if (tree.ActiveScene() != main || previous || !_view.GetBoard() || _view.FaderCovering())
            return false;
        GameObject* content = _view.TrayContent();
        return content && content->FindChild(MonoUtils::EmptyTileName) && _view.Settled();
    };
    if (!_frames.StepUntil(started, 15))
        return R::Error("the puzzle screen did not finish opening within 15 s");
    return R::Ok();
}

// ---- moving tiles ----

Result<Tile*> DriverPuzzle::LooseTile(const DriverLine& line, int arg) const {
    // Finds a tile that can be carried on its own. Members of a piece are refused with the piece's
    // index, since pulling one would move the whole piece, and so are tiles hidden by the edge
    // filter, which offer nothing to press.
    auto index = line.Int(arg, 0, 100000);
    if (!index) return Result<Tile*>::Error("TILE: " + index.error());
    auto tile = _view.FindTile(static_cast<int>(index.value()));
    if (!tile) return tile;
    Tile* t = tile.value();
    if (Piece* p = t->piece.Get())
        return Result<Tile*>::Error(TileName(*t) + " belongs to piece " +
                                    std::to_string(_view.PieceIndex(p)) + " (use drag)");
    if (!t->Owner()->ActiveSelf())
        return Result<Tile*>::Error(TileName(*t) + " is hidden by the edge filter");
    return tile;
}

// Steps frames until tiles, tray and scene fade are all at rest, or fails after SettleLimit
// seconds. Gestures run between two such waits, so each one measures positions that no longer
// change.
Result<void> DriverPuzzle::WaitSettled() {
    if (_frames.StepUntil([this] { return _view.Settled() && _view.TrayAtRest() && !_view.FaderCovering(); },
                          SettleLimit))
        return R::Ok();
    // Tests in the same order as the wait and names the first thing that is still busy; the fade
    // is what remains when the other two are at rest.
    const std::string what = !_view.Settled()      ? "tiles are still moving"
                             : !_view.TrayAtRest() ? "the tray is still scrolling"
                                                   : "the screen is still covered by the scene fade";
    return R::Error(what + " after " + DriverLine::Number(SettleLimit) + " s");
}

// Passes the error through after lifting the pointer, so that a command failing in the middle of a
// drag does not leave the button down for the next one.
Result<void> DriverPuzzle::ReleaseWith(Result<void> error) {
    if (_pointer.IsDown()) _pointer.Release();
    return error;
}

// Scrolls by dragging a tray tile: dy is the pointer's travel in screen pixels, upwards on a
// column and to the right on a strip when positive. It returns only after the tray has come to
// rest.
Result<void> DriverPuzzle::ScrollTray(float dy) {
    // Press the shown tray tile nearest the middle of the view, so the whole move stays a scroll.
    const Rect view = _view.TrayView();
    const bool strip = _view.TrayIsStrip();
    const Vec3 centre{view.x + view.width * 0.5f, view.y + view.height * 0.5f, 0};
    const float middle = _view.TrayAlong(centre);
    Tile* best = nullptr;
    std::optional<Vec2> at;
    // Tiles out of view or without a free point to press are passed over. Among the others the one
    // closest to the middle along the tray wins, and the first found wins a tie.
    for (Tile* t : _view.TrayTiles(false)) {
        if (!_view.InTrayView(*t)) continue;
        auto p = _view.PressPoint(*t);
        if (!p) continue;
        if (!best || std::fabs(_view.TrayAlong(t->Owner()->Position()) - middle) <
                         std::fabs(_view.TrayAlong(best->Owner()->Position()) - middle)) {
            best = t;
            at = p;
        }
    }
    if (!best) return R::Error("no tray tile in view to press");
    // at is set together with best, so it holds a point here.
    _pointer.Press(*at);
    // Straight along the tray (up or down a column, right or left along a strip): the first
    // movement decides between scrolling and lifting.
    _pointer.MoveBy(strip ? Vec2{dy, 0} : Vec2{0, dy}, StepsFor(std::fabs(dy), ScrollSpeed));
    _pointer.Hold(ScrollRestFrames);
    _pointer.Release();
    if (!_frames.StepUntil([this] { return _view.TrayAtRest(); }, SettleLimit))
        return R::Error("the tray is still scrolling after " + DriverLine::Number(SettleLimit) + " s");
    return WaitSettled();
}

// Each attempt drags by the distance from the tile to the view's middle: with the middle at y 400
// and the tile at y -200 the pointer travels 600 pixels up. The tray may stop at its end before
// that, so being in view is enough. The check after the loop covers the last attempt.
Result<void> DriverPuzzle::ScrollIntoView(const Tile& tile) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (_view.InTrayView(tile)) return R::Ok();
        const Rect view = _view.TrayView();
        const Vec2 middle = _view.ToScreen({view.x + view.width * 0.5f, view.y + view.height * 0.5f, 0});
        const Vec2 here = _view.ToScreen(tile.Owner()->Position());
        if (auto ok = ScrollTray(_view.TrayIsStrip() ? middle.x - here.x : middle.y - here.y); !ok) return ok;
    }
    if (_view.InTrayView(tile)) return R::Ok();
    return R::Error("cannot scroll " + TileName(tile) + " into view in the tray");
}

// Presses the tile and returns its position relative to the pointer, in world units. On success
// the pointer stays down and the caller must release it; on failure it is up again or was never
// pressed. For a tray tile the lift out of the tray is part of the grab.
Result<Vec3> DriverPuzzle::Grab(Tile& tile) {
    const bool inTray = _view.InTray(tile);
    if (inTray)
        if (auto ok = ScrollIntoView(tile); !ok) return Result<Vec3>::Error(ok.error());
    auto at = _view.PressPoint(tile);
    if (!at) return Result<Vec3>::Error(TileName(tile) + " is covered or out of view");
    // Measured before the press, while the tile still lies where it is grabbed. A tile at (10, 4)
    // pressed at (10.5, 4.2) gives the offset (-0.5, -0.2).
    const Vec3 tileWorld = tile.Owner()->Position();
    const Vec3 pointerWorld = _view.ToWorld(*at);
    const Vec3 offset{tileWorld.x - pointerWorld.x, tileWorld.y - pointerWorld.y, 0};
    _pointer.Press(*at);
    // MoveAndRelease counts the length of the hold from here, so the frames spent lifting the tile
    // count as well.
    _pressFrame = _frames.Count();
    if (inTray) {
        // Across the tray, towards the board: a tray tile only comes out on a move across its
        // scrolling (sideways from a column, upwards from a strip).
        _pointer.MoveBy(_view.TrayIsStrip() ? Vec2{0, LiftDistance} : Vec2{-LiftDistance, 0}, 4);
        // A tile still in the tray means the game took the move for something other than a lift.
        // The pointer is released here because the caller gets no offset and will not finish the
        // gesture.
        if (_view.InTray(tile)) {
            _pointer.Release();
            return Result<Vec3>::Error(TileName(tile) + " did not lift out of the tray");
        }
    }
    return Result<Vec3>::Ok(offset);
}

// Second half of a gesture begun by Grab, with the pointer still down. The offset is taken off the
// target so that the tile, not the pointer, arrives there: target (3, 2) with offset (-0.5, -0.2)
// sends the pointer to (3.5, 2.2).
Result<void> DriverPuzzle::MoveAndRelease(Vec3 worldTarget, Vec3 grabOffset) {
    const Vec2 to = _view.ToScreen({worldTarget.x - grabOffset.x, worldTarget.y - grabOffset.y, 0});
    _pointer.MoveTo(to, StepsFor(Vec2::Distance(_pointer.Position(), to), MoveSpeed));
    const long long held = _frames.Count() - _pressFrame;
    // Fills the press up to MinHoldFrames so that a short drag is not taken for a tap. After 14
    // frames it holds 10 more; after a long move it still rests 2 frames on the target.
    _pointer.Hold(std::max(2, MinHoldFrames - static_cast<int>(held)));
    _pointer.Release();
    // Gives the effects of the release two frames to begin before WaitSettled asks whether
    // anything moves.
    _frames.Steps(2);
    return WaitSettled();
}

// Tests a world point against the board's frame, edges included. Without a board nothing is
// inside.
bool DriverPuzzle::InBoardFrame(Vec3 world) const {
    const Board* board = _view.GetBoard();
    if (!board) return false;
    const Vec3 c = board->bottomLeftCorner;
    return world.x >= c.x && world.x <= c.x + board->worldWidth && world.y >= c.y &&
           world.y <= c.y + board->worldHeight;
}

// Clicks the zoom button, at most four times, until the tile and all given board points can be
// reached or the zoom is back at 1. It does not check again after the last click; a tile that is
// still out of reach is refused by the callers when PressPoint finds nothing.
Result<void> DriverPuzzle::ZoomOutUnlessInView(const Tile& tile, const std::vector<Vec2>& boardPoints) {
    ZoomManager* zoom = ZoomManager::instance.Get();
    for (int click = 0; zoom && zoom->zoom != 1 && click < 4; ++click) {
        // A tray tile counts as reachable, since it can be scrolled to. A tile on the board needs
        // both a place inside the frame and a free point to press.
        bool inView =
            _view.InTray(tile) || (InBoardFrame(tile.Owner()->Position()) && _view.PressPoint(tile));
        // Converted anew in each round, because a zoom click changes where a board point lies in
        // the world.
        for (Vec2 p : boardPoints) inView = inView && InBoardFrame(_view.BoardToWorld(p));
        if (inView) return R::Ok();
        if (auto ok = Click("zoom"); !ok) return ok;
    }
    return R::Ok();
}

// Zooming comes before the grab, as it needs a click of its own and a held tile occupies the
// pointer. The target stays in board coordinates until the zoom is final.
Result<void> DriverPuzzle::Drop(Tile& tile, Vec2 boardTarget) {
    if (auto ok = ZoomOutUnlessInView(tile, {boardTarget}); !ok) return ok;
    auto offset = Grab(tile);
    if (!offset) return R::Error(offset.error());
    return MoveAndRelease(_view.BoardToWorld(boardTarget), offset.value());
}

// Positions along the tray (TrayAlong: larger comes first), and the view's ends in it.
void DriverPuzzle::TrayViewEnds(float& first, float& last) const {
    const Rect view = _view.TrayView();
    const bool strip = _view.TrayIsStrip();
    // Strip positions are negated x values so that larger comes first there too: a strip from x 2
    // to 8 has the ends -2 and -8, a column from y 1 to 10 has 10 and 1.
    first = strip ? -view.x : view.y + view.height;
    last = strip ? -(view.x + view.width) : view.y;
}

// A point of the view's middle line at a position along the tray.
Vec3 DriverPuzzle::TrayPointAt(float along) const {
    const Rect view = _view.TrayView();
    return _view.TrayIsStrip() ? Vec3{-along, view.y + view.height * 0.5f, 0}
                               : Vec3{view.x + view.width * 0.5f, along, 0};
}

// Where the tile must hang for the placeholder to stand at the slot: between the shown tray
// tiles slot − 1 and slot (the tile itself left out), as they lie now.
Result<float> DriverPuzzle::SlotAlong(const Tile& self, int slot) const {
    // The tile itself is left out, so slot numbers mean its index after the move: in a tray A B C
    // D, slot 2 for B lies between C and D and gives A C B D. A slot equal to the count is the
    // place after the last tile.
    std::vector<float> ys;
    for (Tile* t : _view.TrayTiles(false))
        if (t != &self) ys.push_back(_view.TrayAlong(t->Owner()->Position()));
    const int count = static_cast<int>(ys.size());
    if (slot > count)
        return Result<float>::Error("slot " + std::to_string(slot) + " is past the end of the tray (" +
                                    std::to_string(count) + " shown tiles)");
    float first = 0, last = 0;
    TrayViewEnds(first, last);
    if (count == 0) return Result<float>::Ok((first + last) * 0.5f);
    // Spacing of the first two other tiles. A single tile gives no spacing, so a quarter of the
    // view stands in.
    const float step = count > 1 ? std::fabs(ys[0] - ys[1]) : (first - last) * 0.25f;
    // The ends need only lie beyond the end tile; at a tray resting at that end, half a step
    // out would be past the view's edge, so aim between the tile and the edge.
    const float edge = (first - last) * EndSlotEdge;
    if (slot == 0) {
        const float y = ys[0] + step * 0.5f;
        // With the view starting at 10, an edge of 0.1, a step of 2 and the first tile at 9.5,
        // half a step out would be 10.5, beyond the view; the aim becomes 9.7, halfway between the
        // tile and 9.9.
        return Result<float>::Ok(y < first - edge ? y : (ys[0] + first - edge) * 0.5f);
    }
    if (slot == count) {
        const float end = ys[static_cast<std::size_t>(count - 1)];
        const float y = end - step * 0.5f;
        // Mirror of slot 0: half a step past the last tile, or halfway to the inner edge when that
        // would leave the view.
        return Result<float>::Ok(y > last + edge ? y : (end + last + edge) * 0.5f);
    }
    const float above = ys[static_cast<std::size_t>(slot - 1)], below = ys[static_cast<std::size_t>(slot)];
    // Two neighbours at the same position along the tray leave no gap to aim into, so their
    // midpoint would not select a slot.
    if (!(above > below))
        return Result<float>::Error("slot " + std::to_string(slot) +
                                    " cannot be told apart in this tray layout");
    return Result<float>::Ok((above + below) * 0.5f);
}

// True when the aim for the slot lies far enough inside the view to drop there. A slot that
// SlotAlong refuses counts as not in view.
bool DriverPuzzle::SlotInView(const Tile& self, int slot) const {
    auto along = SlotAlong(self, slot);
    if (!along) return false;
    float first = 0, last = 0;
    TrayViewEnds(first, last);
    const std::vector<Tile*> shown = _view.TrayTiles(false);
    const int others = static_cast<int>(
        shown.size() - static_cast<std::size_t>(std::count(shown.begin(), shown.end(), &self)));
    // The end slots use the same narrow margin with which SlotAlong places them. Inner slots keep
    // a tenth of the view free: in a view from 10 to 0 their aim must lie between 1 and 9.
    const bool end = slot == 0 || slot == others;
    const float margin = (first - last) * (end ? EndSlotEdge : 0.1f);
    return along.value() > last + margin && along.value() < first - margin;
}

Result<void> DriverPuzzle::ToTray(Tile& tile, int slot) {
    // A slot that does not exist is refused before anything is scrolled or lifted.
    if (auto along = SlotAlong(tile, slot); !along) return R::Error(along.error());
    // A tile from the board does not depend on the scroll position, so only its slot has to be
    // shown.
    if (!_view.InTray(tile)) return ToTraySlot(tile, slot);
    // A held tile cannot scroll the tray, so the tile and its slot are brought into view
    // together; when they lie further apart than the view, the tile is carried there in hops,
    // each one back into the tray at the slot furthest on that is in view, as a player would.
    const int hops = static_cast<int>(_view.TrayTiles(false).size()) + 1;
    for (int hop = 0; hop < hops; ++hop) {
        // Read again for each hop, since the previous one changed the order.
        const std::vector<Tile*> shown = _view.TrayTiles(false);
        const auto at = std::find(shown.begin(), shown.end(), &tile);
        if (at == shown.end()) return R::Error(TileName(tile) + " is not among the shown tray tiles");
        const int here = static_cast<int>(at - shown.begin());
        if (auto ok = ScrollIntoView(tile); !ok) return ok;
        // The view's middle between the tile and the slot, the tile kept inside.
        auto target = SlotAlong(tile, slot);
        if (!target) return R::Error(target.error());
        float first = 0, last = 0;
        TrayViewEnds(first, last);
        const float tileAlong = _view.TrayAlong(tile.Owner()->Position());
        const float reach = (first - last) * 0.3f;
        // Aims halfway between tile and slot, but at most 30% of the view from the tile. In a view
        // 10 long with the tile at 5, a slot at 1 gives 3; a slot at -20 is cut to 2, which leaves
        // the tile 3 from the middle and so inside the view.
        const float middle = tileAlong + std::clamp((target.value() - tileAlong) * 0.5f, -reach, reach);
        const Vec2 from = _view.ToScreen(TrayPointAt(middle));
        const Vec2 to = _view.ToScreen(TrayPointAt((first + last) * 0.5f));
        const float move = _view.TrayIsStrip() ? to.x - from.x : to.y - from.y;
        if (std::fabs(move) > 1)
            if (auto ok = ScrollTray(move); !ok) return ok;
        // The scroll may have carried the tile out of view, and it must be visible to be grabbed.
        if (!_view.InTrayView(tile))
            if (auto ok = ScrollIntoView(tile); !ok) return ok;
        if (SlotInView(tile, slot)) return ToTraySlot(tile, slot);
        int step = here;
        // Walks from the tile towards the slot and keeps the last place still in view. With the
        // tile at 2, the target at 9 and slots up to 5 showing, the hop goes to 5.
        for (int s = here + (slot > here ? 1 : -1); s != slot && SlotInView(tile, s);
             s += slot > here ? 1 : -1)
            step = s;
        if (step == here)
            return R::Error("cannot show " + TileName(tile) + " and slot " + std::to_string(slot) +
                            " of the tray at once, nor a slot between them");
        // The hop gets at least one slot closer, so as many hops as there are shown tiles, plus
        // one, are enough.
        if (auto ok = ToTraySlot(tile, step); !ok) return ok;
    }
    return R::Error("cannot carry " + TileName(tile) + " to slot " + std::to_string(slot) + " of the tray");
}

// Puts the tile into a slot in one gesture, then checks its index in the tray. A tray tile arrives
// here with itself and the slot already in view, so neither the loop below nor Grab scrolls the
// slot away again.
Result<void> DriverPuzzle::ToTraySlot(Tile& tile, int slot) {
    const Tile* self = &tile;
    const bool strip = _view.TrayIsStrip();
    // Bring the slot into view first: a dragged tile cannot scroll the tray.
    for (int attempt = 0; attempt < 6; ++attempt) {
        auto y = SlotAlong(tile, slot);
        if (!y) return R::Error(y.error());
        if (SlotInView(tile, slot)) break;
        float first = 0, last = 0;
        TrayViewEnds(first, last);
        const Vec2 middle = _view.ToScreen(TrayPointAt((first + last) * 0.5f));
        const Vec2 there = _view.ToScreen(TrayPointAt(y.value()));
        if (auto ok = ScrollTray(strip ? middle.x - there.x : middle.y - there.y); !ok) return ok;
    }
    if (!SlotInView(tile, slot))
        return R::Error("cannot scroll slot " + std::to_string(slot) + " of the tray into view");

    auto offset = Grab(tile);
    if (!offset) return R::Error(offset.error());
    // The placeholder moves under the tile and the tiles below it shift, so aim again until the
    // aim holds still.
    float aimed = NAN;
    for (int round = 0; round < 5; ++round) {
        auto y = SlotAlong(tile, slot);
        // The tile is held from here on, so a failure has to go through ReleaseWith.
        if (!y) return ReleaseWith(R::Error(y.error()));
        // aimed starts as NaN, which equals nothing, so the first round always moves the pointer.
        if (y.value() == aimed) break;
        aimed = y.value();
        const Vec3 p = TrayPointAt(aimed);
        const Vec2 to = _view.ToScreen({p.x - offset.value().x, p.y - offset.value().y, 0});
        _pointer.MoveTo(to, StepsFor(Vec2::Distance(_pointer.Position(), to), MoveSpeed));
        // Lets the placeholder and its neighbours shift before the next round measures them.
        _pointer.Hold(3);
    }
    if (auto ok = MoveAndRelease(TrayPointAt(aimed), offset.value()); !ok) return ok;
    std::vector<Tile*> shown = _view.TrayTiles(false);
    auto it = std::find(shown.begin(), shown.end(), self);
    if (it == shown.end()) return R::Error(TileName(tile) + " did not go back into the tray");
    // The list now includes the tile, so its index compares directly with the slot number.
    const auto landed = static_cast<int>(it - shown.begin());
    if (landed != slot)
        return R::Error(TileName(tile) + " landed at slot " + std::to_string(landed) + ", not " +
                        std::to_string(slot));
    return R::Ok();
}

Result<void> DriverPuzzle::Tap(Tile& tile) {
    // No board points are passed, because a tap needs only the tile itself in reach.
    if (auto ok = ZoomOutUnlessInView(tile, {}); !ok) return ok;
    if (_view.InTray(tile))
        if (auto ok = ScrollIntoView(tile); !ok) return ok;
    auto at = _view.PressPoint(tile);
    if (!at) return R::Error(TileName(tile) + " is covered or out of view");
    _pointer.Click(*at, DriverFrames::FramesFor(TapSeconds));
    _frames.Steps(2);
    return WaitSettled();
}

// Drags a whole piece by one of its tiles, over a distance given in cells. The callers make sure
// the tile belongs to a piece. The move is relative to the pressed point, so no grab offset is
// needed.
Result<void> DriverPuzzle::DragPiece(Tile& tile, Vec2 cells) {
    const Vec2 here = _view.GetBoard()->GetLocalPosition(tile);
    if (auto ok = ZoomOutUnlessInView(tile, {here + cells * Board::TileSize()}); !ok) return ok;
    auto at = _view.PressPoint(tile);
    if (!at) return R::Error(TileName(tile) + " is covered or out of view");
    _pointer.Press(*at);
    _pressFrame = _frames.Count();
    // Converted after the zoom is settled, as the same board step covers a different number of
    // pixels at another zoom.
    const Vec2 delta = _view.BoardStepToScreen(cells * Board::TileSize());
    _pointer.MoveTo(*at + delta, StepsFor(delta.Length(), MoveSpeed));
    const long long held = _frames.Count() - _pressFrame;
    _pointer.Hold(std::max(2, MinHoldFrames - static_cast<int>(held)));
    _pointer.Release();
    _frames.Steps(2);
    return WaitSettled();
}

// ---- buttons ----

bool DriverPuzzle::EdgeFilterOn() const {
    // The controller's own flag decides while there is one. Without a controller, a hidden tray
    // tile is taken as the sign that the filter is on.
    if (MainController* c = MainController::instance.Get()) return c->enableEdgeTile;
    for (Tile* t : _view.TrayTiles(true))
        if (!t->Owner()->ActiveSelf()) return true;
    return false;
}

// Presses a button by its script name, but only if a player could see and reach it. It then waits
// for the result: a new puzzle for "next", the end of tweens and fades for the others.
Result<void> DriverPuzzle::Click(const std::string& name) {
    if (auto ok = _view.RequirePuzzle(); !ok) return ok;
    MainController* controller = MainController::instance.Get();
    if (!controller) return R::Error("no puzzle is open (use open-image first)");
    GameObject* named = ScriptName::Find(_frames.GetEngine().Tree(), name);
    Button* button = named ? named->GetComponent<Button>() : nullptr;
    // A faded-out or slid-away panel keeps its buttons active, but a player cannot see them.
    auto onScreen = [&] {
        auto* rt = button->Owner()->GetComponent<RectTransform>();
        if (!rt) return false;
        const Rect world = rt->WorldBounds();
        const Vec2 a = _view.ToScreen({world.x, world.y, 0});
        const Vec2 b = _view.ToScreen({world.x + world.width, world.y + world.height, 0});
        const Engine& engine = _frames.GetEngine();
        // A partial overlap with the window is enough. In a window 1280 wide, a panel from x 1280
        // to 1600 is outside, because its left edge is not below 1280.
        return b.x > 0 && b.y > 0 && a.x < static_cast<float>(engine.ScreenWidth()) &&
               a.y < static_cast<float>(engine.ScreenHeight());
    };
    // The null test comes first because every later test, onScreen included, uses the button.
    const bool shown = button && button->IsActiveAndEnabled() &&
                       CanvasGroup::AlphaOf(button->Owner()) > 0.01f &&
                       CanvasGroup::BlocksRaycastsAt(button->Owner()) && onScreen();
    if (!shown) {
        // A tutorial that is not showing is already closed, so a script may send this line without
        // knowing whether it appeared.
        if (name == "tutorial-close") return R::Ok();
        if (!button) return R::Error("no button called '" + name + "'");
        return R::Error("the button '" + name + "' is not shown");
    }
    if (auto ok = WaitSettled(); !ok) return ok;
    auto at = _view.UncoveredPoint(*button->Owner());
    if (!at) return R::Error("the button '" + name + "' is covered by something else");
    // A handle rather than the raw pointer, since "next" replaces the controller and the wait
    // below still asks for the old one.
    Handle<MainController> before(controller);
    const int refused = controller->RefusedNexts();
    _pointer.Click(*at, DriverFrames::FramesFor(TapSeconds));
    Engine& engine = _frames.GetEngine();
    if (name == "next") {
        // Ends once the next puzzle has opened, or when its picture would not decode (a toast).
        auto done = [&] {
            // The count is compared with its value before the click, so an earlier refusal does
            // not end the wait.
            if (before && before->RefusedNexts() > refused && !before->IsLoadingNext()) return true;
            MainController* now = MainController::instance.Get();
            if (!now || now == before.Get() || _view.FaderCovering() || !_view.GetBoard()) return false;
            GameObject* content = _view.TrayContent();
            return content && content->FindChild("Empty Tile") && _view.Settled();
        };
        if (!_frames.StepUntil(done, NextLimit))
            return R::Error("the next puzzle did not open within " + DriverLine::Number(NextLimit) + " s");
        return R::Ok();
    }
    // Let what the click started play out (a fade, a zoom, a panel) before the next line.
    _frames.Steps(2);
    // The result is ignored on purpose: an animation running longer than 3 s is no failure here,
    // and WaitSettled decides.
    _frames.StepUntil([&] { return engine.GetTweens().RunningCount() == 0 && !_view.FaderCovering(); }, 3);
    return WaitSettled();
}

// ---- solving ----

Result<void> DriverPuzzle::Solve() {
    if (auto ok = _view.RequirePuzzle(); !ok) return ok;
    // Bounds the loop if moves stop making progress: 100 tiles allow 620 rounds, with one gesture
    // chain per round.
    const int budget = 6 * _view.TileCount() + 20;
    for (int step = 0; step < budget; ++step) {
        if (auto ok = WaitSettled(); !ok) return ok;
        // Fetched again each round, because frames have run since the last one and the board may
        // be gone.
        Board* board = _view.GetBoard();
        if (!board) return R::Error("the puzzle screen closed during solve");
        Tile* loose = nullptr;
        Tile* pieceMember = nullptr;
        for (const Handle<Tile>& h : board->boardTiles) {
            Tile* t = h.Get();
            if (!t) continue;
            if (Piece* p = t->piece.Get()) {
                // Pieces already fixed are left alone. One misplaced member is enough, as dragging
                // it takes the whole piece along.
                if (!pieceMember && t->position != t->finalPosition && !p->isFixed) pieceMember = t;
            } else if (!loose && (t->position != t->finalPosition || !t->IsFinalRotation())) {
                loose = t;
            }
        }
        // Loose tiles on the board go first, then pieces, and a tray tile comes out only when
        // neither is left to correct. Within a tile, position comes before rotation; each tap is
        // one round, and the next round looks again whether the rotation is final.
        if (loose) {
            if (loose->position != loose->finalPosition) {
                auto home = _view.CellCentre(static_cast<int>(loose->finalPosition.x),
                                             static_cast<int>(loose->finalPosition.y));
                if (auto ok = Drop(*loose, *home); !ok) return ok;
                // Joining a piece on the way is progress too, since a later round drags that piece
                // home.
                if (!loose->piece && loose->position != loose->finalPosition)
                    return R::Error(TileName(*loose) + " did not reach its home cell");
            } else if (auto ok = Tap(*loose); !ok) {
                return ok;
            }
            continue;
        }
        if (pieceMember) {
            // A member at (2, 4) that belongs at (5, 3) moves the piece by 3 cells right and 1
            // down.
            const Vec2 cells = pieceMember->finalPosition - pieceMember->position;
            if (auto ok = DragPiece(*pieceMember, cells); !ok) return ok;
            continue;
        }
        std::vector<Tile*> tray = _view.TrayTiles(true);
        if (tray.empty()) break;
        // The list includes hidden tiles, and a hidden tile cannot be grabbed, so the filter is
        // switched off first.
        if (EdgeFilterOn())
            if (auto ok = Click("edge"); !ok) return ok;
        Tile* next = tray.front();
        if (!next->Owner()->ActiveSelf()) return R::Error("the edge filter still hides " + TileName(*next));
        auto home = _view.CellCentre(static_cast<int>(next->finalPosition.x),
                                     static_cast<int>(next->finalPosition.y));
        if (auto ok = Drop(*next, *home); !ok) return ok;
        if (_view.InTray(*next)) return R::Error(TileName(*next) + " did not leave the tray");
    }
    // Stored at the last move; the end of the game is shown a moment later.
    auto completed = [] {
        // Both the stored status and the controller's flag must agree; if the controller is
        // already gone, the status alone decides. A loop that used up its rounds ends in this same
        // wait.
        const MainController* controller = MainController::instance.Get();
        return Prefs::GetCurrentStatus() == Const::STATUS_COMPLETE &&
               (!controller || controller->isGameComplete);
    };
    if (!_frames.StepUntil(completed, 20))
        return R::Error("the puzzle did not complete (" +
                        std::to_string(_view.GetBoard() ? _view.GetBoard()->GetNumDone() : 0) +
                        " tiles done)");
    return WaitSettled();
}

}  // namespace pf
