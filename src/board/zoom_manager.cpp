/*
 * Gathers button steps, wheel notches and pinches into one zoom factor and applies it to the
 * targets once a frame. Input only writes zoom and, where a point must hold still, the pivot;
 * Update then compares zoom with lastZoom and calls OnZoomChanged if they differ. That scales the
 * targets and measures them again. LateUpdate uses the measured size to slide them back over the
 * board's frame, so panning and scaling need no limits of their own.
 */
#include "board/zoom_manager.h"

#include <algorithm>
#include <cmath>

#include "board/board.h"
#include "board/board_events.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/window.h"

namespace pf {

namespace {
// Clamps like the engine's scripts did: below the low end gives the low end, else above the
// high end gives the high end (so a range turned upside down favours the low end).
float ClampLowFirst(float value, float low, float high) {
    // std::clamp is undefined when low exceeds high, which happens here when the content is
    // smaller than the frame. Low 5, high 3 and value 4 give 5.
    if (value < low) return low;
    if (value > high) return high;
    return value;
}
}  // namespace

void ZoomManager::Awake() {
    Claim(this);
}

void ZoomManager::OnDestroy() {
    Release(this);
}

void ZoomManager::Start() {
    Handle<ZoomManager> self(this);
    for (auto* b : {zoomButton.Get(), zoomButton2.Get()})
        if (b)
            b->onClick.Add([self] {
                if (auto* z = self.Get()) z->OnZoomButtonClick();
            });
}

void ZoomManager::OnZoomButtonClick() {
    ZoomStep(zoomIn);
}

// Goes half the remaining way while more than 0.5 is left, otherwise to the end: from 1 to 1.5,
// then to 2. Landing exactly on 1 or 2 matters, as UpdateZoomButton compares for equality. At the
// end of the range only the sound is left.
void ZoomManager::ZoomStep(bool in) {
    if (in) {
        const float g = 2 - zoom;
        zoom += g > 0.5f ? g * 0.5f : g;
    } else {
        const float g = zoom - 1;
        zoom -= g > 0.5f ? g * 0.5f : g;
    }
    if (auto* e = BoardEvents::Of(GetEngine())) e->PlayButtonSound();
}

// Nothing moves here; the targets follow when Update finds the factor changed.
void ZoomManager::ZoomAt(float factor, Vec3 worldPivot) {
    zoom = std::clamp(factor, 1.0f, 2.0f);
    _pivot = worldPivot;
}

Vec3 ZoomManager::FrameCentre() const {
    const Board* b = board.Get();
    if (!b) return {};
    const Vec3 c = b->bottomLeftCorner;
    return {c.x + b->worldWidth * 0.5f, c.y + b->worldHeight * 0.5f, c.z};
}

void ZoomManager::UpdateContentSize() {
    if (transforms.empty() || !transforms[0]) return;
    auto* rt = transforms[0]->GetComponent<RectTransform>();
    if (!rt) return;
    // Corners run from the bottom left through the top left, so 0 to 3 is the width and 0 to 1 the
    // height. They are world positions, so the size includes the zoom.
    const auto c = rt->GetWorldCorners();
    contentWidth = c[3].x - c[0].x;
    contentHeight = c[1].y - c[0].y;
}

void ZoomManager::ZoomOut() {
    Handle<ZoomManager> self(this);
    GetEngine()
        .GetTweens()
        .Value(Owner(), zoom, 1.0f, 0.3f,
               [self](float v) {
                   if (auto* z = self.Get()) z->OnZoomOutUpdate(v);
               })
        .SetEase(Ease::Linear);
}

void ZoomManager::OnZoomOutUpdate(float value) {
    zoom = value;
}

void ZoomManager::OnZoomChanged() {
    const Vec3 pivot = _pivot.value_or(FrameCentre());
    // A pivot serves one change only; the next one without its own uses the frame's centre.
    _pivot.reset();
    for (auto& t : transforms)
        if (auto* o = t.Get()) {
            const Vec3 s = o->LocalScale();
            // Grown or shrunk around the pivot, so the point there stays where it was.
            const float k = s.x != 0 ? zoom / s.x : 1;
            const Vec3 p = o->Position();
            o->SetPosition({pivot.x + (p.x - pivot.x) * k, pivot.y + (p.y - pivot.y) * k, p.z});
            o->SetLocalScale({zoom, zoom, s.z});
        }
    // Measured after scaling, since LateUpdate needs the new size in this same frame.
    UpdateContentSize();
    UpdateZoomButton();
}

// Between the two ends the direction stays as it was, so a button that began zooming in goes on to
// 2 before it turns round.
void ZoomManager::UpdateZoomButton() {
    if (zoom == 2) zoomIn = false;
    if (zoom == 1) zoomIn = true;
    const auto& sprite = zoomIn ? zoomInSprite : zoomOutSprite;
    for (auto* b : {zoomButton.Get(), zoomButton2.Get()})
        if (b)
            if (auto* img = b->Owner()->GetComponent<Image>()) img->SetSprite(sprite);
}

void ZoomManager::Update() {
    Input& input = GetEngine().GetInput();
    if (enableTouchZoom && input.TouchCount() == 2) {
        const Touch& t0 = input.GetTouch(0);
        const Touch& t1 = input.GetTouch(1);
        // Position less delta is where each finger was before its latest move.
        const float d0 = Vec2::Distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
        const float d1 = Vec2::Distance(t0.position, t1.position);
        if (!_pinch) _pinch = PinchStart{d0, false};
        // Until the fingers' distance has changed by more than the slop it is a pan: touches come
        // in whole CSS pixels, and two fingers moving together wobble by one now and then.
        const Window* window = GetEngine().GetWindow();
        const float slop = PinchSlopPoints * (window ? window->PixelRatio() : 1.0f);
        if (!_pinch->engaged && std::abs(d1 - _pinch->distance) > slop) _pinch->engaged = true;
        // Spreading fingers make d0 - d1 negative and the negative factor turns that into growth:
        // 20 pixels in a 0.02 second frame add 0.02.
        if (_pinch->engaged)
            zoom = std::clamp(zoom + (d0 - d1) * GetEngine().GetTime().DeltaTime() * -0.05f, 1.0f, 2.0f);
        const Camera& camera = GetEngine().MainCamera();
        const Vec2 middle = (t0.position + t1.position) * 0.5f;
        const Vec2 lastMiddle = middle - (t0.deltaPosition + t1.deltaPosition) * 0.5f;
        PanBy(camera.ScreenToWorld(middle) - camera.ScreenToWorld(lastMiddle));
        // Set after the pan, so scaling holds the board point that has just been moved under the
        // fingers.
        _pivot = camera.ScreenToWorld(middle);
    } else {
        _pinch.reset();
    }
    WheelZoom();
    if (lastZoom != zoom) {
        lastZoom = zoom;
        OnZoomChanged();
    }
}

void ZoomManager::PanBy(Vec3 world) {
    if (world.x == 0 && world.y == 0) return;
    for (auto& t : transforms)
        if (auto* o = t.Get()) {
            const Vec3 p = o->Position();
            o->SetPosition({p.x + world.x, p.y + world.y, p.z});
        }
}

void ZoomManager::WheelZoom() {
    Engine& engine = GetEngine();
    const Input& input = engine.GetInput();
    const float notches = input.WheelDelta().y;
    const Board* b = board.Get();
    const EventSystem* events = EventSystem::Current(Tree());
    if (notches == 0 || !b || !events) return;
    const Vec2 at = input.PointerPosition();
    const Vec3 world = engine.MainCamera().ScreenToWorld(at);
    const Vec3 c = b->bottomLeftCorner;
    if (world.x < c.x || world.x > c.x + b->worldWidth || world.y < c.y || world.y > c.y + b->worldHeight)
        return;
    const bool overBoard = std::any_of(wheelSurfaces.begin(), wheelSurfaces.end(),
                                       [&](const auto& s) { return s && events->IsUnder(at, s.Get()); });
    // Notches multiply, so equal turns up and down cancel out unless a limit was hit: two notches
    // from 1 give 1.3225.
    if (overBoard) ZoomAt(zoom * std::pow(WheelStep, notches), world);
}

void ZoomManager::LateUpdate() {
    const Board* b = board.Get();
    if (!b) return;
    const Vec3 corner = b->bottomLeftCorner;
    for (auto& t : transforms) {
        GameObject* o = t.Get();
        if (!o) continue;
        Vec3 p = o->Position();
        // Takes a target's position as its bottom left corner and the first target's size for all.
        // With the corner at 0, a board 10 wide and content 15 wide, x stays between -5 and 0.
        p.x = ClampLowFirst(p.x, corner.x + b->worldWidth - contentWidth, corner.x);
        p.y = ClampLowFirst(p.y, corner.y + b->worldHeight - contentHeight, corner.y);
        o->SetPosition(p);
    }
}

}  // namespace pf
