#include "shell/touch_target.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/dialog_animation_event.h"

namespace pf {

namespace {

// A change smaller than this is rounding: it would lay the screen out again every frame.
constexpr float Settle = 0.5f;

// The control's scale in canvas units once its dialog has finished popping in: a dialog's
// animation scales it for a moment, and a control grown for that would shrink back as it ends.
float RestScale(const GameObject* object) {
    float scale = 1;
    for (const GameObject* o = object; o; o = o->Parent())
        if (!o->GetComponent<DialogAnimationEvent>()) scale *= o->LocalScale().x;
    return scale;
}

}  // namespace

float TouchTarget::LeastSide(float touchFloor, float pixelsPerUnit) {
    if (!(touchFloor > 0) || !(pixelsPerUnit > 0)) return 0;
    return SmallestControl * touchFloor / pixelsPerUnit;
}

float TouchTarget::LeastSide(const SceneTree& tree) {
    const UiSystem* ui = UiSystem::Find(tree);
    if (!ui) return 0;
    const std::vector<Canvas*> roots = ui->RootCanvases();
    return roots.empty() ? 0 : LeastSide(ui->TouchFloor(), roots.front()->ScaleFactor());
}

Vec2 TouchTarget::Grown(Vec2 designed, float drawnScale, float least) {
    if (!(least > 0) || !(drawnScale > 0)) return designed;
    const float side = least / drawnScale;
    return {std::max(designed.x, side), std::max(designed.y, side)};
}

void TouchTarget::LateUpdate() {
    auto* rect = Owner()->GetComponent<RectTransform>();
    if (!rect) return;
    // A scale still changing is an animation (an end card growing in): the control keeps its size
    // until it rests, rather than swell and shrink back with it.
    const float scale = RestScale(Owner());
    if (std::abs(scale - _lastScale) > 1e-4f) {
        _lastScale = scale;
        return;
    }
    const Vec2 laidOut = rect->Size() - _added;
    const Vec2 added = Grown(laidOut, scale, LeastSide(Tree())) - laidOut;
    if (std::abs(added.x - _added.x) <= Settle && std::abs(added.y - _added.y) <= Settle) return;
    rect->SetSizeDelta(rect->SizeDelta() + added - _added);
    _added = added;
    const Vec2 pivot = rect->Pivot();
    const Vec2 moved{(pivot.x - keep.x) * added.x, (pivot.y - keep.y) * added.y};
    if (moved != _moved) {
        rect->SetAnchoredPosition(rect->AnchoredPosition() + moved - _moved);
        _moved = moved;
    }
}

}  // namespace pf
