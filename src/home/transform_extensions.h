#pragma once

#include "platform/game_object.h"
#include "platform/result.h"

namespace pf {

// Child lookups on scene objects.
class TransformExtensions {
public:
    // The first component of kind T on the direct children, in child order, or none; an error
    // when the object has no children at all (a scene built wrongly).
    template <class T>
    static Result<T*> GetFirstChildComponent(const GameObject& object) {
        if (object.ChildCount() == 0) return Result<T*>::Error("Transform has no children.");
        for (GameObject* child : object.Children())
            if (T* found = child->GetComponent<T>()) return Result<T*>::Ok(found);
        return Result<T*>::Ok(nullptr);
    }
};

}  // namespace pf
