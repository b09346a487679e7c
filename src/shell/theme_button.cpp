/*
 * Turns a click into a theme choice by passing its sibling index to the tree's ThemeManager, if
 * there is one.
 */
#include "shell/theme_button.h"

#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "shell/theme_manager.h"

namespace pf {

void ThemeButton::OnClick() {
    if (auto* manager = Tree().FindObjectOfType<ThemeManager>())
        manager->OnChangeThemed(Owner()->SiblingIndex());
}

}  // namespace pf
