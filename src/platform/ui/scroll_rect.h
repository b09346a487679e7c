#pragma once

#include "platform/event.h"
#include "platform/handle.h"
#include "platform/rect.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/vec2.h"

namespace pf {

// Scrolls a content rectangle inside a viewport (its own rectangle when none is given) by drag,
// with inertia and elastic or clamped ends. Positions are the content's anchored position; sizes
// and velocity are in the viewport's local units (per second). Horizontal and vertical scrolling
// can be switched on and off at any time.
//
// Normalised position: 0 = left/bottom, 1 = right/top of the scroll range. Content smaller than
// the viewport counts as viewport-sized, placed by its pivot (a top-pivoted list stays at the
// top); on such an axis the position reads 0 (1 if the content's box starts below the view's).
// The content is expected to be a direct child of the viewport (no scale between them).
// onValueChanged carries the normalised position and is raised on every change of the content's
// position, whatever moved it.
class ScrollRect : public PointerHandler {
public:
    using KindBase = ScrollRect;
    static constexpr ComponentKind Kind = ComponentKind::ScrollRect;
    ScrollRect() { AddKind(Kind); }

    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back (smooth time)
    // Units from its end within which a spring-back lands on the end (under a pixel).
    static constexpr float RestDistance = 0.5f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;
    float wheelStep = 30;  // units a wheel notch moves, times scrollSensitivity
    // Notches that follow each other within WheelBurstGap seconds, the same way, move ever
    // further (each WheelBoostGrowth more, up to wheelMaxBoost times the step), so a fast wheel
    // crosses a long list in a few turns; 1 keeps every notch alike.
    float wheelMaxBoost = 1;
    static constexpr double WheelBurstGap = 0.1;
    static constexpr float WheelBoostGrowth = 0.5f;
    Event<Vec2> onValueChanged;

    Vec2 Velocity() const { return _velocity; }
    void SetVelocity(Vec2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool Dragging() const { return _dragging; }

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(Axis::Horizontal, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(Axis::Vertical, v); }
    void SetNormalizedPosition(Axis axis, float v);

    // The viewport's rectangle, and the content's bounds in the viewport's local space.
    RectTransform* ViewRect() const;
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // How far the content must move to sit inside its allowed range (0 when it does).
    Vec2 CalculateOffset(Vec2 delta = {}) const;

    // Scroll-wheel style step in notches (positive = up/right): wheelStep × scrollSensitivity
    // a notch, more in a fast burst (wheelMaxBoost).
    void Scroll(Vec2 wheel);

    bool HandlesDrag() const override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    Vec2 LocalCursor(const PointerEventData& e) const;
    void SetContentPosition(Vec2 p);
    void ReportIfMoved();

    Vec2 _velocity;
    bool _dragging = false;
    Vec2 _pointerStartLocal;
    Vec2 _contentStartPosition;
    Vec2 _prevPosition;
    bool _hasPrev = false;
    Vec2 _reportedPosition;
    Vec2 _reportedSize;
    bool _hasReported = false;
    bool _scrolling = false;  // moved by Scroll this frame (springs back slower)
    float WheelAmount(float notches);
    double _lastWheelTime = -1;
    float _wheelBoost = 1;
    float _lastWheelSign = 0;
};

}  // namespace pf
