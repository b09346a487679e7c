/*
 * Answers how large an element wants to be by asking the components on its object. Query does the
 * collecting for all three kinds of size, and the public methods add the rule that ties preferred
 * to min. Group totals are read as stored, not recalculated, so a child group must have run
 * CalculateLayoutInput before its parent asks.
 */
#include "platform/ui/layout_utility.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace pf {

namespace {

enum class Kind { Min, Preferred, Flexible };

float Query(const RectTransform* rect, Axis axis, Kind kind) {
    float best = -1;
    float overrideValue = -1;
    for (auto& c : rect->Owner()->Components()) {
        if (!c->Enabled() || c->IsDestroyed()) continue;
        if (auto* e = dynamic_cast<LayoutElement*>(c.get())) {
            float v = kind == Kind::Min         ? e->Min(axis)
                      : kind == Kind::Preferred ? e->Preferred(axis)
                                                : e->Flexible(axis);
            // Zero counts as a set value and can force a size to nothing. Among several layout
            // elements the largest value wins.
            if (v >= 0) overrideValue = std::max(overrideValue, v);
        } else if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) {
            float v = kind == Kind::Min         ? g->TotalMinSize(axis)
                      : kind == Kind::Preferred ? g->TotalPreferredSize(axis)
                                                : g->TotalFlexibleSize(axis);
            best = std::max(best, v);
        } else if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && kind == Kind::Preferred) {
            best = std::max(best, gr->PreferredSize(axis));
        }
    }
    if (overrideValue >= 0) return overrideValue;
    return std::max(best, 0.0f);
}

}  // namespace

float LayoutUtility::MinSize(const RectTransform* rect, Axis axis) {
    return Query(rect, axis, Kind::Min);
}

float LayoutUtility::PreferredSize(const RectTransform* rect, Axis axis) {
    // The minimum holds even against an explicit override: min 50 with preferred 30 gives 50.
    return std::max(MinSize(rect, axis), Query(rect, axis, Kind::Preferred));
}

float LayoutUtility::FlexibleSize(const RectTransform* rect, Axis axis) {
    return Query(rect, axis, Kind::Flexible);
}

bool LayoutUtility::TakesPart(const RectTransform* rect) {
    if (!rect->Owner()->ActiveSelf()) return false;
    // A disabled LayoutElement cannot take its object out of the layout.
    if (auto* e = rect->Owner()->GetComponent<LayoutElement>(); e && e->Enabled() && e->IgnoreLayout())
        return false;
    return true;
}

}  // namespace pf
