/*
 * Carries a single tile between the tray and the board, by pointer or by keyboard, and passes the
 * drag on when the tile belongs to a piece. A press in Update starts the Holding task, which
 * decides between a tray scroll and a lift; once _canDrag is set, FollowPointer moves the tile and
 * Release settles it. The Key methods take the same path with _keyHeld set, so KeyLift must
 * succeed before KeyMoveTo, KeyDrop or KeyPutBack has any effect. ArrangeForPlace keeps the tile's
 * layer, scale, shadow and the tray's gap in step with where the tile is. The gap is one
 * placeholder object shared through MonoUtils, so it is hidden again once a tile leaves the tray
 * or lands in it.
 */
#include "board/drag_handler.h"

#include <cmath>
#include <numbers>

#include "board/board.h"
#include "board/board_events.h"
#include "board/game_state.h"
#include "board/held_look.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "state/prefs.h"

namespace pf {

namespace {

constexpr float SlideTime = 0.12f;

Handle<GameObject> TrayPlaceholder() {
    MonoUtils* mono = MonoUtils::instance.Get();
    return mono ? mono->emptyTile : Handle<GameObject>();
}

void Play(Engine& engine, BoardEvents::Sound sound) {
    if (auto* e = BoardEvents::Of(engine)) e->PlaySound(sound, 0.1f);
}

void SetScale(GameObject* object, float s) {
    object->SetLocalScale({s, s, s});
}

}  // namespace

// Treats the element's position as its centre: a 200 by 100 element at scale 0.5 standing at (10,
// 20) gives a 100 by 50 rectangle from (-40, -5) to (60, 45). Without a RectTransform the
// rectangle has no size.
Rect DragHandler::ElementToWorldRect(const GameObject& element) {
    const Vec3 scale = element.LossyScale();
    Vec2 size{};
    if (auto* rt = element.GetComponent<RectTransform>()) size = rt->Size();
    const Vec3 p = element.Position();
    return Rect::FromCenter({p.x, p.y}, {size.x * scale.x, size.y * scale.y});
}

void DragHandler::Awake() {
    Selectable::Awake();
    transition = Transition::None;
    navigable = false;  // the keyboard reaches tiles through the tray and the board's cursor
    _tile = Owner()->GetComponent<Tile>();
}

void DragHandler::Start() {
    _tile = Owner()->GetComponent<Tile>();
    _events = EventSystem::Current(Tree());
    _emptyTile = TrayPlaceholder();
    TakeTrayArea();
}

// Stores a snapshot that does not follow the tray, so each lift has to take it again. Without a
// scroll rect the previous rectangle stays.
void DragHandler::TakeTrayArea() {
    if (auto* s = scrollRect.Get()) _screenRect = ElementToWorldRect(*s->Owner());
}

// Looks the placeholder up again while the handle is empty, so a MonoUtils that appears after
// Start is still found. Callers must accept null.
GameObject* DragHandler::Placeholder() {
    if (!_emptyTile) _emptyTile = TrayPlaceholder();
    return _emptyTile.Get();
}

GameObject* DragHandler::TrayContent() const {
    auto* s = scrollRect.Get();
    auto* c = s ? s->content.Get() : nullptr;
    return c ? c->Owner() : nullptr;
}

// Tests the tile's own position, not the pointer's: a tile grabbed near its edge can count as
// inside while the pointer is already outside.
bool DragHandler::IsInsideTray() const {
    const Vec3 p = Owner()->Position();
    return _screenRect.Contains({p.x, p.y});
}

// Reads the live scroll flags, which SetTrayScrolling changes. While a strip's scrolling is off
// this returns false, so the direction must be stored in _horizontalTray before the lift turns
// scrolling off.
bool DragHandler::TrayScrollsSideways() const {
    const ScrollRect* s = scrollRect.Get();
    return s && s->horizontal && !s->vertical;
}

// Switches just the axis stored in _horizontalTray, so turning scrolling back on never enables the
// other direction.
void DragHandler::SetTrayScrolling(bool on) {
    ScrollRect* s = scrollRect.Get();
    if (!s) return;
    if (_horizontalTray)
        s->horizontal = on;
    else
        s->vertical = on;
}

// A tile lying directly in the tray's content declines drag events, and its lift is decided by
// Holding instead. Anywhere else, or with no tray content, it accepts them.
bool DragHandler::HandlesDrag() const {
    GameObject* content = TrayContent();
    return !content || Owner()->Parent() != content;
}

void DragHandler::OnPointerExit(PointerEventData& e) {
    Selectable::OnPointerExit(e);
    _isPointerOverTile = false;
}

// Update polls the global pointer, so this test is what ties a press to one tile rather than to
// every handler that is running.
bool DragHandler::IsSelected() const {
    const EventSystem* events = _events.Get();
    return events && events->CurrentSelectedGameObject() == Owner();
}

Vec2 DragHandler::PointerScreen() const {
    return GetEngine().GetInput().PointerPosition();
}

Vec3 DragHandler::PointerWorld() const {
    return GetEngine().MainCamera().ScreenToWorld(PointerScreen());
}

void DragHandler::Update() {
    Tile* tile = _tile.Get();
    // Held by the keyboard, the pointer leaves it alone.
    if (!tile || _keyHeld) return;
    Engine& engine = GetEngine();
    const Input& input = engine.GetInput();

    // The time counts from the press until the pointer goes up or the hold turns out to be a
    // scroll; Release compares it with RequiredHoldTime.
    if (_isHolding) _timer += engine.GetTime().DeltaTime();

    const bool selected = IsSelected();
    // A press is ignored while a tile or piece is still moving, so a new drag cannot start in the
    // middle of a slide to the placeholder.
    if (input.GetPointerDown() && selected && !Piece::IsMoving() && !Tile::IsMoving()) {
        if (Piece* piece = tile->piece.Get()) {
            piece->OnBeginDrag();
            _canDrag = true;
        } else {
            // Every press starts from a zero timer, whatever the last one left.
            _timer = 0;
            _isHolding = true;
            _isPointerOverTile = true;
            const Vec2 at = PointerScreen();
            _startMousePos = _lastPosition = {at.x, at.y, 0};
            // Keeps the grabbed point under the pointer: with the tile at x 120 and the pointer at
            // 100 the offset is 20, so moving the pointer to 150 puts the tile at 170.
            _dragDelta = Owner()->Position() - PointerWorld();
            // Taken again at each press, so a resized window still finds the tray.
            TakeTrayArea();
            _horizontalTray = TrayScrollsSideways();
            StartTask(Holding());
        }
    }

    // Runs before the drag step below, so a release clears _canDrag first. If Holding never
    // granted the drag, as with a still tap in the tray, there is nothing to settle.
    if (input.GetPointerUp()) {
        _isHolding = false;
        if (_canDrag) Release();
    }

    if (input.GetPointer() && selected) {
        if (_canDrag) {
            if (Piece* piece = tile->piece.Get()) {
                piece->OnDrag();
            } else if (PointerScreen() != _lastPosition.xy()) {
                FollowPointer();
            }
        }
        // A pointer that left the tile does not end the hold: a fast hand is off the tile in the
        // first frame of its move, and the hold task reads the gesture from the movement since
        // the press wherever the pointer is now.
    }
}

// Ends a pointer drag or a keyboard drop in one of four ways: the piece finishes its own drag, a
// quick tap turns or returns the tile, a drop in the tray slides to the gap, and a drop elsewhere
// goes to the board.
void DragHandler::Release() {
    Tile* tile = _tile.Get();
    if (Piece* piece = tile->piece.Get()) {
        _canDrag = false;
        piece->OnEndDrag();
        return;
    }
    // Copied before the timer is reset below, because the quick tap test still needs it.
    const float held = _timer;
    HeldLook::Set(*tile, false);
    SetTrayScrolling(true);
    _canDrag = false;
    _timer = 0;

    const Vec2 moved = PointerScreen() - _startMousePos.xy();
    // Each axis is checked separately, so the tolerance is a square around the press point, and
    // reaching the limit on either axis or in time already makes it a drop.
    const bool quickTap = std::fabs(moved.x) < RotationMaxDistance &&
                          std::fabs(moved.y) < RotationMaxDistance && held < RequiredHoldTime &&
                          Prefs::IsRotationEnabled();
    if (quickTap) {
        if (_liftedFromTray) {
            // A tray tile is never turned: it goes back to the gap it left.
            if (GameObject* placeholder = Placeholder()) {
                placeholder->SetActive(true);
                placeholder->SetSiblingIndex(_siblingIndex);
                SlideToPlaceholder();
            }
        } else {
            BackInCell();
            tile->Rotate90();
        }
        return;
    }

    GameObject* placeholder = Placeholder();
    if (IsInsideTray()) {
        // A visible placeholder marks the spot that the lift or ArrangeForPlace reserved in the
        // tray.
        if (placeholder && placeholder->ActiveSelf()) SlideToPlaceholder();
        return;
    }
    Board* board = Board::instance.Get();
    MonoUtils* mono = MonoUtils::instance.Get();
    if (!board) return;
    GameObject* layer = mono && mono->tileRegion ? mono->tileRegion.Get() : board->Owner();
    Owner()->SetParent(layer, true);
    board->AddTile2Board(tile);
    if (board->boardTiles.empty())
        if (auto* e = BoardEvents::Of(GetEngine())) e->FirstTileHold();
}

// A tap that turns a board tile leaves it in its cell on the tile layer, even when the pointer
// wandered a few pixels and took the tile into the drag layer.
void DragHandler::BackInCell() {
    Tile* tile = _tile.Get();
    Board* board = Board::instance.Get();
    MonoUtils* mono = MonoUtils::instance.Get();
    if (!board || !board->IsOnBoard(tile)) return;
    GameObject* layer = mono && mono->tileRegion ? mono->tileRegion.Get() : board->Owner();
    if (Owner()->Parent() != layer) Owner()->SetParent(layer, true);
    // Undoes the scale, shadow and offset that a short wander may have left, and takes the
    // position from the tile's cell. The depth is kept.
    SetScale(Owner(), 1);
    tile->UpdateShadow(GameState::Current().shadowOffsetInBoard);
    const Vec2 p = board->GetLocalPosition(*tile);
    Owner()->SetLocalPosition({p.x, p.y, Owner()->LocalPosition().z});
}

void DragHandler::SlideToPlaceholder() {
    GameObject* placeholder = Placeholder();
    if (!placeholder) return;
    // Stays set until the slide completes, which blocks new presses and keyboard lifts meanwhile.
    // The completion goes through a handle, so it can tell whether this handler still exists.
    Tile::SetMoving(true);
    Handle<DragHandler> self(this);
    GetEngine()
        .GetTweens()
        .Move(Owner(), placeholder->Position(), SlideTime)
        .SetEase(Ease::OutSine)
        .OnComplete([self] {
            if (auto* h = self.Get()) h->OnMoveTileToEmptyComplete();
        });
}

// The tile takes over the placeholder's index before the placeholder is sent to the end and
// hidden; the other way round, the tile would land last in the tray.
void DragHandler::OnMoveTileToEmptyComplete() {
    Tile* tile = _tile.Get();
    GameObject* content = TrayContent();
    GameObject* placeholder = Placeholder();
    if (content) Owner()->SetParent(content, true);
    if (placeholder) {
        Owner()->SetSiblingIndex(placeholder->SiblingIndex());
        placeholder->SetAsLastSibling();
        placeholder->SetActive(false);
    }
    Tile::SetMoving(false);
    _liftedFromTray = false;
    Board* board = Board::instance.Get();
    // Asked before the tile is handed back, since that call may change the answer. A tile that
    // merely left the tray and returned causes no save.
    const bool wasOnBoard = board && tile && board->IsOnBoard(tile);
    if (board && tile) board->TileMoveBackToScrollview(tile);
    Play(GetEngine(), BoardEvents::Sound::PieceIn);
    // Leaving the board is a move too: the stored board must not keep the tile.
    if (wasOnBoard) board->SaveProgress();
}

void DragHandler::FollowPointer() {
    const Vec3 world = PointerWorld();
    const Vec3 here = Owner()->Position();
    Owner()->SetPosition({world.x + _dragDelta.x, world.y + _dragDelta.y, here.z});
    const Vec2 at = PointerScreen();
    _lastPosition = {at.x, at.y, 0};
    ArrangeForPlace();
}

// Called after each move of the held tile, by pointer or keyboard. Crossing the tray's edge in
// either direction swaps the tile's layer, scale and shadow, and shows or hides the gap.
void DragHandler::ArrangeForPlace() {
    Tile* tile = _tile.Get();
    MonoUtils* mono = MonoUtils::instance.Get();
    GameObject* placeholder = Placeholder();
    if (IsInsideTray()) {
        GameObject* layer = mono ? mono->scrollDragRegion.Get() : nullptr;
        if (layer && Owner()->Parent() != layer) Owner()->SetParent(layer, true);
        SetScale(Owner(), GameState::Current().tileScaleInScrollView);
        tile->UpdateShadow(GameState::Current().shadowOffset);
        GameObject* content = TrayContent();
        if (!placeholder || !content) return;
        if (!placeholder->ActiveSelf()) placeholder->SetActive(true);
        // Where the tile would land: before the first shown tile lying further along the tray
        // (lower in a column, more to the right in a strip).
        const Vec3 mine = Owner()->LocalPosition();
        // In a strip with shown tiles at x 10, 20 and 30, a tile held at 25 passes two and gets
        // index 2. Hidden tiles are counted because they still occupy sibling slots, while the
        // placeholder is skipped so that it does not shift its own result.
        int index = 0;
        for (GameObject* child : content->Children()) {
            if (child == placeholder) continue;
            if (!child->ActiveSelf()) {
                ++index;
                continue;
            }
            const Vec3 c = child->LocalPosition();
            if (_horizontalTray ? c.x > mine.x : c.y < mine.y) break;
            ++index;
        }
        placeholder->SetSiblingIndex(index);
    } else {
        GameObject* layer = dragParent.Get();
        if (layer && Owner()->Parent() != layer) Owner()->SetParent(layer, true);
        ZoomManager* zoom = ZoomManager::instance.Get();
        SetScale(Owner(), zoom ? zoom->zoom : 1.0f);
        tile->UpdateShadow(GameState::Current().shadowOffsetInBoard);
        // Hiding the gap here also means the tray holds no reserved spot while the tile is over
        // the board.
        if (placeholder && placeholder->ActiveSelf()) {
            placeholder->SetAsLastSibling();
            placeholder->SetActive(false);
        }
    }
}

// Refuses, changing nothing, when the tile belongs to a piece, is already held, or something is
// still moving. On success the caller must end the hold with KeyDrop or KeyPutBack, since Update
// ignores the pointer until then.
bool DragHandler::KeyLift() {
    Tile* tile = _tile.Get();
    if (!tile || tile->piece || _keyHeld || _canDrag || _isHolding || Piece::IsMoving() || Tile::IsMoving())
        return false;
    TakeTrayArea();
    _horizontalTray = TrayScrollsSideways();
    _timer = 0;
    // The check for tray content matters: without it, a missing tray and a tile without a parent
    // would compare equal as null.
    _liftedFromTray = TrayContent() && Owner()->Parent() == TrayContent();
    if (_liftedFromTray) {
        SetTrayScrolling(false);
        // Must be read before the tile changes parent, as the index refers to its place among the
        // tray's children.
        _siblingIndex = Owner()->SiblingIndex();
        MonoUtils* mono = MonoUtils::instance.Get();
        if (mono && mono->scrollDragRegion) Owner()->SetParent(mono->scrollDragRegion.Get(), true);
        if (GameObject* placeholder = Placeholder()) {
            placeholder->SetActive(true);
            placeholder->SetSiblingIndex(_siblingIndex);
        }
        Play(GetEngine(), BoardEvents::Sound::PieceOut);
    }
    HeldLook::Set(*tile, true);
    _keyHeld = true;
    return true;
}

// Places the tile's own position on the given point, with no grab offset as in a pointer drag, and
// keeps its depth.
void DragHandler::KeyMoveTo(Vec3 world) {
    if (!_keyHeld) return;
    const Vec3 here = Owner()->Position();
    Owner()->SetPosition({world.x, world.y, here.z});
    ArrangeForPlace();
}

void DragHandler::KeyDrop() {
    if (!_keyHeld) return;
    _keyHeld = false;
    // A drop, never taken for a quick tap.
    _timer = RequiredHoldTime;
    // With the start shifted by RotationMaxDistance, the movement Release computes has exactly
    // that size on x, which fails its strict comparison; the timer set above fails its own in the
    // same way.
    _startMousePos = {PointerScreen().x + RotationMaxDistance, PointerScreen().y, 0};
    Release();
}

// Cancels the hold without going through Release, so the tile is neither turned nor dropped where
// it was moved. A board tile returns to its cell, a tray tile to its old slot.
void DragHandler::KeyPutBack() {
    Tile* tile = _tile.Get();
    if (!_keyHeld || !tile) return;
    _keyHeld = false;
    HeldLook::Set(*tile, false);
    SetTrayScrolling(true);
    _timer = 0;
    if (!_liftedFromTray) {
        BackInCell();
        return;
    }
    // KeyMoveTo may have moved or hidden the gap, so it is shown again at the index stored by the
    // lift before the slide reads its position.
    if (GameObject* placeholder = Placeholder()) {
        placeholder->SetActive(true);
        placeholder->SetSiblingIndex(_siblingIndex);
        SlideToPlaceholder();
    }
}

// Started by each press on a loose tile. It ends by granting the drag through _canDrag, or without
// it when the pointer goes up or the gesture is a tray scroll.
Task DragHandler::Holding() {
    if (IsInsideTray()) {
        // In the tray, a still pointer says nothing about direction, so the decision waits for the
        // first movement. A tile outside the tray skips this and can be dragged without moving
        // first.
        while (PointerScreen() == _startMousePos.xy()) {
            if (!_isHolding) co_return;
            co_await NextFrame();
        }
    }
    if (!_isHolding) co_return;
    if (IsInsideTray()) {
        // The angle between the movement and the tray's scroll direction (up, or right for a
        // strip): along it the tray scrolls, across it the tile comes out.
        const Vec2 move = PointerScreen() - _startMousePos.xy();
        const float length = move.Length();
        const float along = _horizontalTray ? move.x : move.y;
        // In a column, a movement of (30, 40) has length 50 and gives acos(0.8), about 37 degrees;
        // straight down gives 180. The clamp keeps rounding from pushing the ratio past 1, where
        // acos has no result.
        const float angle = length > 0 ? std::acos(std::clamp(along / length, -1.0f, 1.0f)) * 180.0f /
                                             std::numbers::pi_v<float>
                                       : 0.0f;
        // The second comparison catches scrolling backwards along the tray, where the angle is
        // close to 180.
        if (angle <= TrayScrollAngle || angle >= 180 - TrayScrollAngle) {
            _isHolding = false;  // a tray scroll
            co_return;
        }
        _canDrag = true;
        _liftedFromTray = true;
        SetTrayScrolling(false);
        _siblingIndex = Owner()->SiblingIndex();
        MonoUtils* mono = MonoUtils::instance.Get();
        if (mono && mono->scrollDragRegion) Owner()->SetParent(mono->scrollDragRegion.Get(), true);
        if (GameObject* placeholder = Placeholder()) {
            placeholder->SetActive(true);
            placeholder->SetSiblingIndex(_siblingIndex);
        }
        Play(GetEngine(), BoardEvents::Sound::PieceOut);
        if (Tile* tile = _tile.Get()) HeldLook::Set(*tile, true);
        co_return;
    }
    _canDrag = true;
    // Tells Release that a quick tap on this tile may turn it instead of sending it back to the
    // tray.
    _liftedFromTray = false;
    if (Tile* tile = _tile.Get()) HeldLook::Set(*tile, true);
}

}  // namespace pf
