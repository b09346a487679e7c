/*
 * Lays children out in a single line and shares the available room among them.
 * CalculateLayoutInput sums the child sizes along the primary axis and takes the largest across
 * it. SetLayout reads those totals back to decide how far children grow or shrink, so it must
 * follow the calculation for the same axis. Both take their numbers from ChildSizes, which keeps
 * the totals and the placement in agreement as long as the children do not change in between.
 */
#include "platform/ui/linear_layout_group.h"

#include <algorithm>

#include "platform/ui/layout_utility.h"
#include "platform/ui/rect_transform.h"

namespace pf {

namespace {
float Along(Vec2 v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}
}  // namespace

void LinearLayoutGroup::SetPrimaryAxis(Axis a) {
    if (a == _primary) return;
    _primary = a;
    MarkLayoutDirty();
}

void LinearLayoutGroup::SetSpacing(float spacing) {
    if (spacing == _spacing) return;
    _spacing = spacing;
    MarkLayoutDirty();
}

void LinearLayoutGroup::SetFlag(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    MarkLayoutDirty();
}

void LinearLayoutGroup::ChildSizes(const RectTransform* child, Axis a, float& min, float& preferred,
                                   float& flexible) const {
    int i = static_cast<int>(a);
    if (!_control[i]) {
        min = preferred = Along(child->Size(), a);
        flexible = 0;
    } else {
        min = LayoutUtility::MinSize(child, a);
        preferred = LayoutUtility::PreferredSize(child, a);
        flexible = LayoutUtility::FlexibleSize(child, a);
    }
    // Applies to children whose size is not controlled as well: they keep their size but get a
    // larger slot to be aligned in.
    if (_expand[i]) flexible = std::max(flexible, 1.0f);
}

void LinearLayoutGroup::CalculateLayoutInput(Axis axis) {
    RectOffset pad = Padding();
    float padding = axis == Axis::Horizontal ? pad.Horizontal() : pad.Vertical();
    bool across = axis != _primary;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    auto children = LayoutChildren();
    for (auto* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        if (across) {
            // Padding is added for each candidate because the maximum starts from the bare
            // padding, which is the result without children.
            totalMin = std::max(totalMin, min + padding);
            totalPreferred = std::max(totalPreferred, preferred + padding);
            totalFlexible = std::max(totalFlexible, flexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    if (!across && !children.empty()) {
        // Each child added a spacing, one more than there are gaps: sizes 50 and 70 with spacing
        // 10 and padding 10 come to 150, less 10 is 140.
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    SetTotals(axis, totalMin, totalPreferred, totalFlexible);
}

void LinearLayoutGroup::SetLayout(Axis axis) {
    RectOffset pad = Padding();
    int i = static_cast<int>(axis);
    float size = Along(Rect()->Size(), axis);
    float padding = axis == Axis::Horizontal ? pad.Horizontal() : pad.Vertical();
    float fraction =
        axis == Axis::Horizontal ? HorizontalFraction(ChildAlignment()) : FractionFromTop(ChildAlignment());
    auto children = LayoutChildren();
    if (axis != _primary) {
        float inner = size - padding;
        for (auto* child : children) {
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            // The upper bound is never below min, as std::clamp requires. In a size of 200 with
            // padding 20, a child with preferred 80 gets 80, or the whole inner 180 if it is
            // flexible.
            float space =
                std::clamp(inner, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            float start = StartOffset(axis, space);
            if (_control[i]) {
                SetChildAlongAxis(child, axis, start, space);
            } else {
                float offset = (space - Along(child->Size(), axis)) * fraction;
                SetChildAlongAxis(child, axis, start + offset);
            }
        }
        return;
    }
    float pos = axis == Axis::Horizontal ? pad.left : pad.top;
    float totalMin = TotalMinSize(axis), totalPreferred = TotalPreferredSize(axis),
          totalFlexible = TotalFlexibleSize(axis);
    float flexibleMultiplier = 0;
    // Room beyond the preferred total goes to flexible children by weight: 100 spare units with
    // weights 1 and 3 give 25 and 75. If none is flexible, the whole block is aligned instead.
    float surplus = size - totalPreferred;
    if (surplus > 0) {
        if (totalFlexible == 0)
            pos = StartOffset(axis, totalPreferred - padding);
        else
            flexibleMultiplier = surplus / totalFlexible;
    }
    // Between min and preferred when there is not room for every preferred size.
    float minToPreferred = 0;
    // Equal totals would divide by zero. With min 100, preferred 200 and size 150 the factor is
    // 0.5, so each child gets halfway to its preferred size; below the minimum total, children
    // stay at min and overflow.
    if (totalMin != totalPreferred)
        minToPreferred = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    for (auto* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * minToPreferred + flexible * flexibleMultiplier;
        if (_control[i]) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child keeps its own size and is aligned inside its slot; the offset is negative
            // if it is larger than the slot.
            float offset = (childSize - Along(child->Size(), axis)) * fraction;
            SetChildAlongAxis(child, axis, pos + offset);
        }
        // Advances by the slot, not the child's own size, so the shared room stays reserved for
        // uncontrolled children too.
        pos += childSize + _spacing;
    }
}

}  // namespace pf
