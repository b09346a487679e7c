#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ui/axis.h"
#include "platform/ui/rect_offset.h"
#include "platform/ui/text_anchor.h"

namespace pf {

class RectTransform;

// Base of the groups that place their children. The layout pass (UiSystem) runs per axis,
// horizontal first: CalculateLayoutInput bottom-up, then SetLayout top-down. A group drives its
// children's anchors to the top-left corner, their anchored positions and, where it controls
// them, their sizes. Children that are inactive or ignore layout take no place.
class LayoutGroup : public Component {
public:
    using KindBase = LayoutGroup;
    static constexpr ComponentKind Kind = ComponentKind::LayoutGroup;
    LayoutGroup() { AddKind(Kind); }

    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset padding);
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a);

    // Results of the last calculation.
    float TotalMinSize(Axis a) const { return _totalMin[static_cast<int>(a)]; }
    float TotalPreferredSize(Axis a) const { return _totalPreferred[static_cast<int>(a)]; }
    float TotalFlexibleSize(Axis a) const { return _totalFlexible[static_cast<int>(a)]; }

    virtual void CalculateLayoutInput(Axis axis) = 0;
    virtual void SetLayout(Axis axis) = 0;

    // The children that take part, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform* Rect() const;

protected:
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void MarkLayoutDirty();

    void SetTotals(Axis a, float min, float preferred, float flexible);
    // Offset from the left (x) or top (y) edge of a block of this size placed by childAlignment.
    float StartOffset(Axis a, float requiredSpaceWithoutPadding) const;
    // Places a child along the axis: pos from the left/top edge, and size when size >= 0.
    static void SetChildAlongAxis(RectTransform* child, Axis a, float pos, float size = -1);

private:
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    float _totalMin[2] = {0, 0};
    float _totalPreferred[2] = {0, 0};
    float _totalFlexible[2] = {0, 0};
};

}  // namespace pf
