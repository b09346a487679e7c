/*
 * Centres a target by converting its distance from the middle of the view into a change of
 * normalised position. ScrollToCenter only queues the work on the host, and CenterNow does the
 * measuring in the view's local space and sets the position through the ScrollRect, which also
 * stops any glide if the content moves.
 */
#include "platform/ui/scroll_rect_extensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/rect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

namespace {
// The smallest box around a rectangle's corners in the view's local space.
Rect BoundsIn(const GameObject* view, const std::array<Vec3, 4>& corners) {
    Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 max{-min.x, -min.y};
    for (const Vec3& world : corners) {
        Vec2 p = view->InverseTransformPoint(world).xy();
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}
}  // namespace

void ScrollRectExtensions::ScrollToCenter(ScrollRect& scrollRect, Component& host, RectTransform& target) {
    host.StartTask(ScrollToCenterTask(Handle<ScrollRect>(&scrollRect), Handle<RectTransform>(&target)));
}

Task ScrollRectExtensions::ScrollToCenterTask(Handle<ScrollRect> scrollRect, Handle<RectTransform> target) {
    co_await EndOfFrame();
    co_await EndOfFrame();
    // Either object may be destroyed during the two waits, so both handles are tested before they
    // are dereferenced.
    if (scrollRect && target) CenterNow(*scrollRect, *target);
}

void ScrollRectExtensions::CenterNow(ScrollRect& scrollRect, const RectTransform& target) {
    RectTransform* view = scrollRect.ViewRect();
    const GameObject* viewObject = view->Owner();
    Rect viewRect = view->LocalRect();
    _corners = target.GetWorldCorners();
    // _corners is shared scratch space, so the target's box must be computed before the content's
    // corners overwrite it.
    Rect targetBounds = BoundsIn(viewObject, _corners);
    Rect contentBounds{};
    if (RectTransform* content = scrollRect.content.Get()) {
        _corners = content->GetWorldCorners();
        contentBounds = BoundsIn(viewObject, _corners);
    }
    const bool vertical = scrollRect.vertical;
    const Axis axis = vertical ? Axis::Vertical : Axis::Horizontal;
    float d = vertical ? viewRect.Center().y - targetBounds.Center().y
                       : viewRect.Center().x - targetBounds.Center().x;
    float range = vertical ? contentBounds.height - viewRect.height : contentBounds.width - viewRect.width;
    // Content as long as the view cannot scroll: the position stays.
    if (std::fabs(range) < 1e-4f) return;
    float position =
        vertical ? scrollRect.VerticalNormalizedPosition() : scrollRect.HorizontalNormalizedPosition();
    // Dividing by the hidden length turns units into normalised ones. With content 600 and a view
    // of 200, a target 100 below the middle gives d = 100 and range = 400, so 0.5 becomes 0.25.
    scrollRect.SetNormalizedPosition(axis, std::clamp(position - d / range, 0.0f, 1.0f));
}

}  // namespace pf
