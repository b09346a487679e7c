#pragma once

#include <array>

#include "platform/handle.h"
#include "platform/task.h"
#include "platform/vec3.h"

namespace pf {

class Component;
class RectTransform;
class ScrollRect;

// Scrolling a scroll view so that one of its children is in the middle.
class ScrollRectExtensions {
public:
    // Starts on host a task that, after two ends of frame (so the layout has placed the
    // target), centres target in the view along its scroll axis, clamped to the ends.
    static void ScrollToCenter(ScrollRect& scrollRect, Component& host, RectTransform& target);
    // The centring itself, at once.
    static void CenterNow(ScrollRect& scrollRect, const RectTransform& target);

private:
    static Task ScrollToCenterTask(Handle<ScrollRect> scrollRect, Handle<RectTransform> target);
    static inline std::array<Vec3, 4> _corners;
};

}  // namespace pf
