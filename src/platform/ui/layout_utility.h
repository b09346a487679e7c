#pragma once

#include "platform/ui/axis.h"

namespace pf {

class RectTransform;

// The sizes a layout group sees for an element, from its components: a LayoutElement's set
// values win; otherwise the largest that a layout group (its last calculation) or a graphic asks
// for. Min and flexible default to 0; preferred is at least min.
struct LayoutUtility {
    static float MinSize(const RectTransform* rect, Axis axis);
    static float PreferredSize(const RectTransform* rect, Axis axis);
    static float FlexibleSize(const RectTransform* rect, Axis axis);
    // Whether the element takes part in its parent's layout (active, not ignoring layout).
    static bool TakesPart(const RectTransform* rect);
};

}  // namespace pf
