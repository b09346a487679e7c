#pragma once

#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/vec2.h"
#include "platform/vec3.h"

namespace pf {

// The primary pointer as the event system sees it. Positions are screen pixels (origin
// bottom-left); the world ones are through the main camera.
struct PointerEventData {
    Vec2 position;
    Vec2 delta;  // screen movement since the last frame
    Vec2 pressPosition;
    Vec3 worldPosition;
    Vec3 pressWorldPosition;

    Handle<GameObject> pointerEnter;         // topmost object under the pointer
    Handle<GameObject> pointerPressRaycast;  // topmost object under the press
    Handle<GameObject> pointerPress;         // the object whose handler took the press
    Handle<GameObject> pointerDrag;          // the object whose handler takes drags
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;  // a handler may mark the event as used
};

}  // namespace pf
