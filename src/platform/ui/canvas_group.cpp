/*
 * Works out the effect of canvas groups on an object by walking from it towards the root. The
 * three queries share that walk and differ only in how they combine the groups, so an object
 * without groups gets alpha 1 and true.
 */
#include "platform/ui/canvas_group.h"

#include "platform/game_object.h"

namespace pf {

namespace {
// Enabled groups from the object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* object, F&& f) {
    for (const GameObject* o = object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->Enabled() || g->IsDestroyed()) continue;
            f(*g);
            // The ignoring group itself still counts: alpha 0.5 below a group of 0.8 gives 0.4, or
            // 0.5 if the lower one ignores its parents.
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace pf
