#pragma once

#include "platform/handle.h"
#include "platform/rect.h"
#include "platform/task.h"
#include "platform/ui/selectable.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

class EventSystem;
class GameObject;
class ScrollRect;
class Tile;

// Turns pointer input on one tile into play: a mainly vertical move on a tray tile scrolls the
// tray, a sideways one lifts the tile out; a lifted tile follows the pointer and is dropped onto
// the board or slid back into the tray; a quick tap turns a board tile in rotation mode; a press
// on a member of a piece is handed to the piece. The tile is selectable, so a press on it makes it
// the event system's current selection.
class DragHandler : public Selectable {
public:
    static constexpr float RotationMaxDistance = 40;  // screen pixels
    static constexpr float RequiredHoldTime = 0.3f;   // seconds
    // A move from a tray tile within this many degrees of the tray's scroll direction, either
    // way, scrolls the tray; any other lifts the tile out.
    static constexpr float TrayScrollAngle = 20;
    // The tray's horizontal speed that cancelled a hold begun on a running timer. Every press
    // starts from a zero timer here, so it only documents the limit.
    static constexpr float MaxScrollVelocityInDrag = 0.1f;

    Handle<ScrollRect> scrollRect;  // the tray
    Handle<GameObject> dragParent;  // the board drag layer

    // A rectangle of the element's size × its world scale, centred on its world position.
    static Rect ElementToWorldRect(const GameObject& element);
    bool IsInsideTray() const;
    void OnMoveTileToEmptyComplete();

    void OnPointerExit(PointerEventData& e) override;
    // Drags on a tile outside the tray end here, so they never pan the board behind it; in the
    // tray they go on to the scroll view.
    bool HandlesDrag() const override;

    // Keyboard play: the steps of a press that lifts the tile, of its moves and of its release,
    // without the pointer. KeyLift is false when the tile cannot be lifted now (it belongs to a
    // piece, or something moves). KeyMoveTo puts the tile's centre on a world point over the board;
    // KeyDrop releases it there as a drop does; KeyPutBack takes it back to the tray gap or the board
    // cell it came from.
    bool KeyLift();
    void KeyMoveTo(Vec3 world);
    void KeyDrop();
    void KeyPutBack();
    bool KeyHeld() const { return _keyHeld; }
    bool LiftedFromTray() const { return _liftedFromTray; }

    bool CanDrag() const { return _canDrag; }
    bool IsHolding() const { return _isHolding; }
    float HoldTime() const { return _timer; }
    Rect ScreenRect() const { return _screenRect; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Task Holding();
    bool IsSelected() const;
    Vec2 PointerScreen() const;
    Vec3 PointerWorld() const;
    GameObject* Placeholder();
    GameObject* TrayContent() const;
    void TakeTrayArea();
    void Release();
    void FollowPointer();
    // Where the tile is now decides its layer, scale and shadow and the tray's gap.
    void ArrangeForPlace();
    void SlideToPlaceholder();
    void BackInCell();

    Handle<EventSystem> _events;
    Handle<GameObject> _emptyTile;
    Rect _screenRect;
    Handle<Tile> _tile;
    bool _canDrag = false;
    int _siblingIndex = 0;
    float _timer = 0;
    bool _isHolding = false;
    bool _isPointerOverTile = false;
    Vec3 _startMousePos;
    Vec3 _lastPosition;
    Vec3 _dragDelta;
    bool _liftedFromTray = false;  // this drag took the tile out of the tray
    bool _keyHeld = false;         // lifted by the keyboard
    // The tray scrolls sideways (a bottom strip): taken at the press, since a lift switches the
    // tray's scrolling off.
    bool _horizontalTray = false;
    bool TrayScrollsSideways() const;
    void SetTrayScrolling(bool on);
};

}  // namespace pf
