/*
 * Collects the tabs below the grid under their object names, wires their clicks and keeps one page
 * shown. Start fills the list, deselects and wires every tab, then opens one; later changes come
 * through the click handler. Tabs are looked up by name, but the remembered choice is a tab class,
 * held in Prefs.
 */
#include "home/top_panel_page_menu.h"

#include "home/abstract_top_panel_button.h"
#include "home/gallery_top_panel_button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "services/analytics_helper.h"
#include "shell/sound.h"
#include "state/prefs.h"

namespace pf {

void TopPanelPageMenu::Start() {
    GameObject* grid = _buttonsGrid.Get();
    if (!grid) {
        GetEngine().GetLog().Error("The tab bar has no grid of tabs");
        return;
    }
    std::vector<AbstractTopPanelButton*> found;
    grid->GetComponentsInChildren<AbstractTopPanelButton>(found, true);
    for (AbstractTopPanelButton* button : found) {
        const std::string& name = button->Owner()->Name();
        // The name is the key for lookups and click handlers, so the first tab with a name keeps
        // it and a later one is never wired.
        if (Find(name)) {
            GetEngine().GetLog().Error("Two tabs are called " + name + "; the second is left out");
            continue;
        }
        _buttons.emplace_back(name, button);
    }
    for (auto& [name, button] : _buttons) {
        if (auto* b = button.Get()) b->Deselect();
        SetupButton(name);
    }
    // No choice remembered yet means the gallery tab.
    const std::string_view wanted =
        Prefs::SelectedTopPanelButton.empty() ? GalleryTopPanelButton::Class : Prefs::SelectedTopPanelButton;
    for (auto& [name, button] : _buttons) {
        AbstractTopPanelButton* b = button.Get();
        // Only _shownButton is set here; _selectedButton stays empty so that OnTabClick does not
        // take the first click on this tab for a repeat.
        if (b && b->TabClass() == wanted) {
            b->Select();
            _shownButton = button;
            break;
        }
    }
}

AbstractTopPanelButton* TopPanelPageMenu::Find(const std::string& name) const {
    for (auto& [n, button] : _buttons)
        if (n == name) return button.Get();
    return nullptr;
}

void TopPanelPageMenu::SetupButton(const std::string& name) {
    AbstractTopPanelButton* button = Find(name);
    Event<>* click = button ? button->OnClick() : nullptr;
    if (!click) return;
    // The handler lives in the tab's event, so it holds a handle and does nothing once the menu is
    // gone.
    Handle<TopPanelPageMenu> self(this);
    click->Add([self, name] {
        if (self) self->OnTabClick(name);
    });
}

void TopPanelPageMenu::OnTabClick(const std::string& name) {
    // A repeated click on the chosen tab stops here, with no event logged and no sound.
    if (_selectedButton == name) return;
    AbstractTopPanelButton* chosen = Find(name);
    if (!chosen) return;
    Prefs::SelectedTopPanelButton = std::string(chosen->TabClass());
    AnalyticsHelper::LogTopPanelButtonClick(name);
    _selectedButton = name;
    // The other pages are hidden before the chosen one is shown.
    for (auto& [n, button] : _buttons)
        if (n != name)
            if (auto* b = button.Get()) b->Deselect();
    chosen->Select();
    _shownButton = chosen;
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace pf
