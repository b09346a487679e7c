/*
 * Holds what the layout groups share: choosing the children, keeping the calculated totals and
 * placing a child along one axis. A derived group stores its totals through SetTotals, where
 * parent groups and its own SetLayout can read them. It then turns alignment into a start position
 * with StartOffset and passes positions to SetChildAlongAxis.
 */
#include "platform/ui/layout_group.h"

#include "platform/game_object.h"
#include "platform/ui/layout_utility.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {

void LayoutGroup::SetPadding(RectOffset padding) {
    if (padding == _padding) return;
    _padding = padding;
    MarkLayoutDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (a == _childAlignment) return;
    _childAlignment = a;
    MarkLayoutDirty();
}

RectTransform* LayoutGroup::Rect() const {
    return RectTransform::Ensure(Owner());
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (GameObject* child : Owner()->Children()) {
        if (child->IsDestroyed()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (rt && LayoutUtility::TakesPart(rt)) out.push_back(rt);
    }
    return out;
}

void LayoutGroup::OnEnable() {
    MarkLayoutDirty();
}
void LayoutGroup::OnDisable() {
    MarkLayoutDirty();
}

void LayoutGroup::MarkLayoutDirty() {
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

void LayoutGroup::SetTotals(Axis a, float min, float preferred, float flexible) {
    int i = static_cast<int>(a);
    _totalMin[i] = min;
    // Preferred never drops below min, so code that interpolates between the two gets a range that
    // is not negative.
    _totalPreferred[i] = preferred < min ? min : preferred;
    _totalFlexible[i] = flexible;
}

float LayoutGroup::StartOffset(Axis a, float requiredSpaceWithoutPadding) const {
    bool x = a == Axis::Horizontal;
    float required = requiredSpaceWithoutPadding + (x ? _padding.Horizontal() : _padding.Vertical());
    float available = x ? Rect()->Size().x : Rect()->Size().y;
    // The surplus is negative when the block does not fit, and the block then overflows according
    // to its alignment. With 400 available, padding 10 + 10, a block of 300 and a fraction of 0.5,
    // the offset is 10 + 80 * 0.5 = 50.
    float surplus = available - required;
    float fraction = x ? HorizontalFraction(_childAlignment) : FractionFromTop(_childAlignment);
    return (x ? _padding.left : _padding.top) + surplus * fraction;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, Axis a, float pos, float size) {
    // Driven children hang from the parent's top-left corner.
    child->SetAnchors({0, 1}, {0, 1});
    if (size >= 0) child->SetSizeWithCurrentAnchors(a, size);
    // Read after the resize, because the pivot offset depends on the new size. Vertical positions
    // are negated since they count down from the top: pos 20, height 50 and pivot 0.5 give -45.
    Vec2 s = child->Size();
    Vec2 pivot = child->Pivot();
    Vec2 p = child->AnchoredPosition();
    if (a == Axis::Horizontal)
        p.x = pos + s.x * pivot.x;
    else
        p.y = -pos - s.y * (1 - pivot.y);
    child->SetAnchoredPosition(p);
}

}  // namespace pf
