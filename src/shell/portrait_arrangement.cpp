/*
 * Watches the room around a panel each frame and, when its orientation changes, moves the panel
 * and its parts between two sets of places. The landscape set is recorded at the moment of turning
 * to portrait and written back on the return, so changes made to those places while upright are
 * lost.
 */
#include "shell/portrait_arrangement.h"

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "shell/touch_target.h"

namespace pf {

// A square room counts as landscape, and a least side of 0 rules portrait out.
bool PortraitArrangement::Wanted(Vec2 room, float leastSide) {
    return leastSide > 0 && room.x < room.y;
}

PortraitArrangement::Place PortraitArrangement::Take(const RectTransform& rt) {
    return {rt.AnchorMin(), rt.AnchorMax(), rt.AnchoredPosition(), rt.SizeDelta()};
}

void PortraitArrangement::Put(RectTransform& rt, const Place& place) {
    rt.SetAnchors(place.anchorMin, place.anchorMax);
    rt.SetSizeDelta(place.size);
    rt.SetAnchoredPosition(place.position);
}

void PortraitArrangement::LateUpdate() {
    auto* panel = Owner()->GetComponent<RectTransform>();
    RectTransform* parent = panel ? panel->ParentRect() : nullptr;
    if (!parent) return;
    const bool portrait = Wanted(parent->Size(), TouchTarget::LeastSide(Tree()));
    if (portrait == _portrait) return;
    _portrait = portrait;
    if (portrait) {
        _panel = Take(*panel);
        _landscape.clear();
        // A part that is gone still takes an empty place, so that _landscape keeps the same
        // indexes as parts.
        for (const Part& part : parts) _landscape.push_back(part.rect ? Take(*part.rect) : Place{});
        if (portraitSize.x > 0 && portraitSize.y > 0)
            Put(*panel, {_panel.anchorMin, _panel.anchorMax, _panel.position, portraitSize});
        for (const Part& part : parts) {
            RectTransform* rt = part.rect.Get();
            if (!rt) continue;
            // Both sides must be positive; a size of {200, 0} keeps the part's own.
            const Vec2 size = part.size.x > 0 && part.size.y > 0 ? part.size : rt->SizeDelta();
            Put(*rt, {part.anchor, part.anchor, part.position, size});
        }
        return;
    }
    Put(*panel, _panel);
    for (std::size_t i = 0; i < parts.size() && i < _landscape.size(); ++i)
        if (RectTransform* rt = parts[i].rect.Get()) Put(*rt, _landscape[i]);
}

}  // namespace pf
