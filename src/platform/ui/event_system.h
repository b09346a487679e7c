#pragma once

#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/raycast_result.h"
#include "platform/vec2.h"

namespace pf {

class SceneTree;
class PointerHandler;

// Routes the primary pointer (engine.GetInput(), screen pixels from the bottom-left, through
// engine.MainCamera()) to the UI, once a frame in the engine's early-update hook. One per scene.
// See PointerHandler for the routing of each notification.
class EventSystem : public Component {
public:
    float dragThreshold = 10;  // screen pixels of movement before a press becomes a drag

    // The enabled event system of a scene, or null.
    static EventSystem* Current(const SceneTree& tree);

    // Every raycast-target graphic under the screen point, front to back: root canvases by
    // descending sort order, within one the later-drawn first (children after parents, later
    // siblings after earlier ones). Skips inactive objects, disabled graphics, graphics with
    // raycastTarget false, subtrees of canvas groups that do not block raycasts and points
    // outside a RectMask above.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;
    // Whether the topmost hit at the point is the object or one of its descendants.
    bool IsUnder(Vec2 screenPosition, const GameObject* object) const;
    // Whether anything of the UI was under the pointer this frame.
    bool IsPointerOverGameObject() const { return static_cast<bool>(_pointer.pointerEnter); }

    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* object) { _selected = object; }

    const PointerEventData& Pointer() const { return _pointer; }
    // One pointer step (the early-update hook calls it).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    void UpdateHover(GameObject* top);
    void Press(GameObject* top);
    // The wheel scrolls the nearest scroll view above the topmost element under the pointer.
    void ScrollUnder(const std::vector<RaycastResult>& hits, Vec2 wheel);
    void Release(const std::vector<RaycastResult>& hits);

    Handle<GameObject> _selected;
    PointerEventData _pointer;
    bool _pressed = false;
    std::vector<Handle<GameObject>> _hovered;  // the entered object and its ancestors
    Handle<PointerHandler> _pressHandler;
    Handle<PointerHandler> _dragHandler;
    bool _hasPosition = false;
    // The last hit test, kept while neither the pointer nor the scene moves.
    std::vector<RaycastResult> _hits;
    Vec2 _hitsAt;
    std::uint64_t _hitsVersion = 0;
    bool _hitsValid = false;
    std::uint64_t _hookId = 0;
    bool _hooked = false;
};

}  // namespace pf
