/*
 * Stores an element's layout overrides and marks the layout dirty when a value changes or the
 * component is enabled or disabled, doing nothing further if the tree has no UI system.
 */
#include "platform/ui/layout_element.h"

#include "platform/ui/ui_system.h"

namespace pf {

void LayoutElement::SetIgnoreLayout(bool ignore) {
    if (ignore == _ignoreLayout) return;
    _ignoreLayout = ignore;
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

void LayoutElement::Set(float& field, float v) {
    if (field == v) return;
    field = v;
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

void LayoutElement::OnEnable() {
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

void LayoutElement::OnDisable() {
    if (auto* ui = UiSystem::Find(Tree())) ui->MarkLayoutDirty();
}

}  // namespace pf
