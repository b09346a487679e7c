/*
 * Fills a scrolling strip with one button per theme and applies a theme by index. Start creates
 * the buttons, checks the stored index and passes it to OnChangeThemed, the same path a button
 * click takes. That method recolours the two backgrounds, moves the selection border and stores
 * the index.
 */
#include "shell/theme_manager.h"

#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "state/prefs.h"

namespace pf {

// The stored choice is a position in this list, so inserting or reordering entries changes the
// colour a player has already chosen; adding at the end does not.
std::vector<Theme> ThemeManager::DefaultThemes() {
    return {
        {Color::Hex(0x2B3A4A)},  // slate night
        {Color::Hex(0x3E5C50)},  // pine
        {Color::Hex(0x5B4B6E)},  // plum dusk
        {Color::Hex(0x7A4E3C)},  // walnut
        {Color::Hex(0x1F4E6B)},  // deep sea
        {Color::Hex(0x8C6E54)},  // latte
        {Color::Hex(0x4F6D7A)},  // storm blue
        {Color::Hex(0x6E7F5C)},  // sage
        {Color::Hex(0x9C5A6B)},  // rose wood
        {Color::Hex(0x3B3B3B)},  // graphite
    };
}

int ThemeManager::StoredThemeIndex() {
    return Prefs::Store().GetInt(ThemeIndexKey, 0);
}

void ThemeManager::Start() {
    int index = StoredThemeIndex();
    RectTransform* content = scrollRect ? scrollRect->content.Get() : nullptr;
    if (content && themeButtonTemplate) {
        for (std::size_t i = 0; i < themes.size(); ++i) {
            const Theme& theme = themes[i];
            // Created in list order under content that must start empty: a button's child position
            // is used as its theme index.
            GameObject* button = Tree().Instantiate(themeButtonTemplate, content->Owner());
            button->AddComponent<ScriptName>("theme-" + std::to_string(i));  // what a script clicks
            button->SetLocalScale({1, 1, 1});
            button->SetLocalPosition({0, 0, 0});
            if (auto* image = button->GetComponent<Image>()) image->color = theme.color;
        }
    }
    // The theme list may have become shorter than the stored choice: the first theme then.
    if (index < 0 || index >= static_cast<int>(themes.size())) {
        GetEngine().GetLog().Line("Stored theme_index " + std::to_string(index) + " is outside the " +
                                  std::to_string(themes.size()) + " themes; using theme 0");
        index = 0;
    }
    // Comes after the buttons exist, so the border has one to attach to. It also stores the index,
    // so a replaced one is overwritten by 0.
    OnChangeThemed(index);
}

void ThemeManager::OnChangeThemed(int index) {
    // A refused index changes nothing, neither the colours nor the stored choice.
    if (index < 0 || index >= static_cast<int>(themes.size())) {
        GetEngine().GetLog().Warning("No theme " + std::to_string(index));
        return;
    }
    const Color color = themes[static_cast<std::size_t>(index)].color;
    if (auto* image = mainBackround.Get()) image->color = color;
    if (auto* image = scrollBackground.Get()) image->color = color;
    RectTransform* content = scrollRect ? scrollRect->content.Get() : nullptr;
    // Without a button for this index the border stays where it is, but the theme is still applied
    // and stored.
    if (auto* border = selectBorder.Get(); border && content && index < content->Owner()->ChildCount()) {
        // The border becomes the button's child and not its sibling, so the other buttons keep
        // their indexes.
        border->SetParent(content->Owner()->Child(index), false);
        border->SetLocalPosition({0, 0, 0});
    }
    Prefs::Store().SetInt(ThemeIndexKey, index);
}

}  // namespace pf
