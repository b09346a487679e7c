/*
 * Moves a content rectangle inside a view by drag, wheel, glide or a requested normalised
 * position. Each of these works out a new anchored position and passes it to SetContentPosition,
 * which raises the change event through ReportIfMoved. The limits come from one chain:
 * ContentBounds measures the content in the view's space, and CalculateOffset turns that into the
 * correction still needed. Drag handlers move the content between frames, while LateUpdate derives
 * the release speed from that movement and, once the drag is over, runs the spring or the glide.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace pf {

namespace {

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
// Reads from values that cannot be written to, such as the temporary returned by Size(), which the
// reference overload above cannot bind.
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Pull-back felt past an edge: grows ever slower towards the view size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    // Stays below viewSize however far the pull goes. With a view of 300 and a pull of 100 the
    // result is about 46.5, and a negative pull gives the same length with a minus sign.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// Critically damped spring towards target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Do not overshoot.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

}  // namespace

// Falls back to the owner's own rectangle, adding a RectTransform when there is none, which is why
// callers use the result without a null check.
RectTransform* ScrollRect::ViewRect() const {
    if (auto* v = viewport.Get()) return v;
    return RectTransform::Ensure(Owner());
}

Rect ScrollRect::ViewBounds() const {
    return ViewRect()->LocalRect();
}

// Takes the box around the content's corners after bringing them into the view's local space, so
// it can be compared directly with ViewBounds. Without content the result is an empty rectangle.
Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    const GameObject* view = ViewRect()->Owner();
    auto corners = c->GetWorldCorners();
    Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 max{-min.x, -min.y};
    for (auto& w : corners) {
        Vec2 p = view->InverseTransformPoint(w).xy();
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    Vec2 size = max - min;
    Rect view2 = ViewBounds();
    // Content smaller than the view counts as view-sized, grown around its pivot.
    Vec2 pivot = c->Pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = At(view2.Size(), a) - At(size, a);
        if (excess > 0) {
            // The pivot decides which side the extra length goes to. For a view 300 high and
            // content 100 high with pivot y 1, min drops by 200 and the top edge stays where it
            // was.
            At(min, a) -= excess * At(pivot, a);
            At(size, a) = At(view2.Size(), a);
        }
    }
    return {min.x, min.y, size.x, size.y};
}

// delta previews a move: the bounds are tested as if the content had already shifted by it.
// ContentBounds is at least as large as the view, so at most one edge per axis can show a gap. A
// view of 0..300 with content at 20..620 gives -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Rect cb = ContentBounds(), vb = ViewBounds();
    bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        float min = At(cb.Min(), a) + At(delta, a), max = At(cb.Max(), a) + At(delta, a);
        if (min > At(vb.Min(), a))
            At(offset, a) = At(vb.Min(), a) - min;
        else if (max < At(vb.Max(), a))
            At(offset, a) = At(vb.Max(), a) - max;
    }
    return offset;
}

// Measures how much content lies before the view's lower edge as a share of the hidden length. A
// view of 0..300 over content at -150..450 gives 150 / 300 = 0.5.
Vec2 ScrollRect::NormalizedPosition() const {
    Vec2 out;
    if (!content) return out;
    Rect cb = ContentBounds(), vb = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        float cs = At(cb.Size(), a), vs = At(vb.Size(), a);
        if (cs <= vs + 0.0001f)
            At(out, a) = At(vb.Min(), a) > At(cb.Min(), a) + 0.0001f ? 1.0f : 0.0f;
        else
            At(out, a) = (At(vb.Min(), a) - At(cb.Min(), a)) / (cs - vs);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalizedPosition(Axis::Horizontal, p.x);
    SetNormalizedPosition(Axis::Vertical, p.y);
}

void ScrollRect::SetNormalizedPosition(Axis axis, float v) {
    RectTransform* c = content.Get();
    if (!c) return;
    int a = static_cast<int>(axis);
    Rect cb = ContentBounds(), vb = ViewBounds();
    float hidden = At(cb.Size(), a) - At(vb.Size(), a);
    // Inverse of NormalizedPosition: with 300 units hidden, v = 0.5 puts the content's lower edge
    // 150 below the view's. v is not clamped here, so values outside 0..1 go past the ends.
    float targetMin = At(vb.Min(), a) - v * hidden;
    Vec2 pos = c->AnchoredPosition();
    float next = At(pos, a) + targetMin - At(cb.Min(), a);
    if (std::fabs(next - At(pos, a)) > 0.001f) {
        At(pos, a) = next;
        SetContentPosition(pos);
        _velocity = {};
    }
}

void ScrollRect::Scroll(Vec2 wheel) {
    RectTransform* c = content.Get();
    if (!c) return;
    // Wheel up shows what is above (content moves down); wheel right shows what is to the right.
    Vec2 delta{-wheel.x, -wheel.y};
    // With one axis enabled, the stronger wheel component drives that axis whichever way the wheel
    // was turned.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        // A plain wheel on a row: towards the player moves on to what lies to the right.
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = -delta.y;
        delta.y = 0;
    }
    const float along = std::fabs(delta.x) > std::fabs(delta.y) ? delta.x : delta.y;
    const float amount = WheelAmount(along);
    // Rescales the step so its larger component has the boosted length while the direction stays
    // the same. The test keeps a zero wheel from dividing by zero.
    if (along != 0) delta = delta * (amount / std::fabs(along));
    Vec2 pos = c->AnchoredPosition() + delta * scrollSensitivity * wheelStep;
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->AnchoredPosition());
    // Lasts until the end of the next LateUpdate, where it triples the spring's smooth time if
    // this step went past an elastic end.
    _scrolling = true;
    SetContentPosition(pos);
}

// The notches' total length in steps: 1 each, more for each one that follows the last closely.
float ScrollRect::WheelAmount(float notches) {
    // Returns before the burst state is touched, so an empty wheel event neither breaks nor
    // extends a burst.
    if (notches == 0) return 0;
    const double now = GetEngine().GetTime().RealTime();
    const float sign = notches < 0 ? -1.0f : 1.0f;
    const bool burst = _lastWheelTime >= 0 && now - _lastWheelTime <= WheelBurstGap && sign == _lastWheelSign;
    _lastWheelTime = now;
    _lastWheelSign = sign;
    if (!burst) _wheelBoost = 1;
    float total = 0;
    float left = std::fabs(notches);
    // Each pass consumes up to one notch at the current boost. With wheelMaxBoost 3, a fresh turn
    // of 2.5 notches adds 1 × 1, 1 × 1.5 and 0.5 × 2, which makes 3.5 steps.
    for (bool first = true; left > 0; first = false) {
        // A device that reports several notches at once turns fast too.
        if (!first || burst)
            _wheelBoost = std::min(std::max(1.0f, wheelMaxBoost), _wheelBoost + WheelBoostGrowth);
        const float part = std::min(1.0f, left);
        total += part * _wheelBoost;
        left -= part;
    }
    return total;
}

bool ScrollRect::HandlesDrag() const {
    return IsActiveAndEnabled() && static_cast<bool>(content);
}

Vec2 ScrollRect::LocalCursor(const PointerEventData& e) const {
    Vec3 world = GetEngine().MainCamera().ScreenToWorld(e.position);
    return ViewRect()->Owner()->InverseTransformPoint(world).xy();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c) return;
    // From the press, so the content stays under the finger (the threshold is not lost).
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    _pointerStartLocal = LocalCursor(atPress);
    _contentStartPosition = c->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!_dragging || !c) return;
    Vec2 delta = LocalCursor(e) - _pointerStartLocal;
    Vec2 current = c->AnchoredPosition();
    // Computed from the start of the drag instead of adding up per-event moves, so corrections at
    // the edges do not build up and the content meets the pointer again on the way back.
    Vec2 pos = _contentStartPosition + delta;
    // A switched-off axis stays where it is (and does not jump when switched back on).
    if (!horizontal) {
        pos.x = current.x;
        _contentStartPosition.x = current.x - delta.x;
    }
    if (!vertical) {
        pos.y = current.y;
        _contentStartPosition.y = current.y - delta.y;
    }
    // CalculateOffset starts from where the content is now, so it needs the move from current, not
    // the whole drag distance.
    Vec2 offset = CalculateOffset(pos - current);
    pos += offset;
    // The offset has already put the content exactly on its edge; subtracting the damped pull lets
    // it hang past that edge by less than the pointer moved.
    if (movementType == MovementType::Elastic) {
        Rect vb = ViewBounds();
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.width);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

// A drag cut short here may not get its OnEndDrag, and a _dragging left true would keep LateUpdate
// from springing or gliding.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {};
}

void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    c->SetAnchoredPosition(p);
    ReportIfMoved();
}

void ScrollRect::ReportIfMoved() {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 pos = c->AnchoredPosition(), size = c->Size();
    // The first call only records a baseline and raises nothing. A changed size counts as well,
    // since it alters the normalised position. The fields are stored before Invoke, so a handler
    // that sets the same position again does not cause another event.
    if (_hasReported && pos == _reportedPosition && size == _reportedSize) return;
    bool first = !_hasReported;
    _hasReported = true;
    _reportedPosition = pos;
    _reportedSize = size;
    if (!first) onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = GetEngine().GetTime().UnscaledDeltaTime();
    Vec2 offset = CalculateOffset();
    if (!_dragging && dt > 0 && (offset != Vec2{} || _velocity != Vec2{})) {
        Vec2 pos = c->AnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && At(offset, a) != 0) {
                // The spring takes over the glide's speed, so content that runs past its end slows
                // and returns without a jolt.
                float speed = At(_velocity, a);
                float smooth = _scrolling ? elasticity * 3 : elasticity;
                const float end = At(pos, a) + At(offset, a);
                At(pos, a) = SmoothDamp(At(pos, a), end, speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                // The spring only ever nears its end: close by, it lands there and stops.
                if (std::fabs(end - At(pos, a)) < RestDistance) At(pos, a) = end, speed = 0;
                At(_velocity, a) = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate: at 0.135,
                // a speed of 1000 falls to about 367 after half a second and 135 after one.
                At(_velocity, a) *= std::pow(decelerationRate, dt);
                if (std::fabs(At(_velocity, a)) < 1) At(_velocity, a) = 0;
                At(pos, a) += At(_velocity, a) * dt;
            } else {
                At(_velocity, a) = 0;
            }
        }
        // A switched-off axis loses both its speed and the step just computed for it.
        if (!horizontal) _velocity.x = 0, pos.x = c->AnchoredPosition().x;
        if (!vertical) _velocity.y = 0, pos.y = c->AnchoredPosition().y;
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->AnchoredPosition());
        SetContentPosition(pos);
        // A glide's last steps may move by less than a pixel and draw nothing: the loop must not
        // sleep on them.
        GetEngine().KeepAwake();
    }
    if (_dragging && inertia && dt > 0) {
        // Blends towards the latest frame's speed, so one uneven frame does not decide the glide
        // after release. At dt = 0.02 the weight is 0.2.
        Vec2 fresh = (c->AnchoredPosition() - _prevPosition) / dt;
        _velocity = Vec2::Lerp(_velocity, fresh, std::min(1.0f, dt * 10));
    }
    // Stored every frame, dragging or not, so a new drag's first speed covers one frame of
    // movement.
    _prevPosition = c->AnchoredPosition();
    _hasPrev = true;
    _scrolling = false;
    ReportIfMoved();
}

}  // namespace pf
