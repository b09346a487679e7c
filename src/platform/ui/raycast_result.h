#pragma once

#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/ui/graphic.h"
#include "platform/vec3.h"

namespace pf {

// One graphic under the pointer. depth counts from 0 at the front.
struct RaycastResult {
    Handle<Graphic> graphic;
    Handle<GameObject> gameObject;
    Vec3 worldPosition;
    int sortOrder = 0;  // of the root canvas
    int depth = 0;
};

}  // namespace pf
