#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/ui/pointer_handler.h"
#include "platform/vec3.h"

namespace pf {

class GameObject;

// Pans the zoomed board: the targets follow the pointer together; the zoom clamp keeps them
// covering the board's frame afterwards.
class DragBoardHandler : public PointerHandler {
public:
    std::vector<Handle<GameObject>> targets;

    // Without pointer data (a fixed piece hands its drag over): the primary pointer is read.
    void OnBeginDrag();
    void OnDrag();
    void OnEndDrag() {}

    bool HandlesDrag() const override { return true; }
    // From the press, not from where the drag threshold was crossed: the board point under the
    // pointer stays under it for the whole pan.
    void OnBeginDrag(PointerEventData& data) override { BeginAt(data.pressWorldPosition); }
    void OnDrag(PointerEventData& data) override { DragTo(data.worldPosition); }
    void OnEndDrag(PointerEventData&) override {}

protected:
    bool WantsUpdate() const override { return false; }

private:
    Vec3 PointerWorld() const;
    void BeginAt(Vec3 pointerWorld);
    void DragTo(Vec3 pointerWorld);

    Vec3 _delta;
};

}  // namespace pf
