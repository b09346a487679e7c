/*
 * Resizes an element to its minimum or preferred size, one axis at a time. A changed fit or an
 * enable only marks the layout dirty; the size is written when SetLayout runs.
 */
#include "platform/ui/content_size_fitter.h"

#include "platform/ui/layout_utility.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {

void ContentSizeFitter::SetFit(int axis, Fit f) {
    // Setting the same fit again must not cost another layout pass.
    if (_fit[axis] == f) return;
    _fit[axis] = f;
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

void ContentSizeFitter::OnEnable() {
    RectTransform::Ensure(Owner());
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

void ContentSizeFitter::SetLayout(Axis axis) {
    Fit fit = _fit[static_cast<int>(axis)];
    // An unconstrained axis keeps whatever size it was given elsewhere.
    if (fit == Fit::Unconstrained) return;
    auto* rect = RectTransform::Ensure(Owner());
    float size =
        fit == Fit::MinSize ? LayoutUtility::MinSize(rect, axis) : LayoutUtility::PreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace pf
