/*
 * Builds the in-game menu and runs its showing, hiding and entries. BuildSettingMenu creates the
 * card transparent and deaf to presses, adds the entries and the theme panel, and connects the
 * clicks to the SettingMenu component. Show and Hide switch the input and the covering area at
 * once, then let a tween carry the transparency. Both do nothing while such a fade runs, so
 * isShowing changes only when a call is accepted. The click handlers hold a handle to the menu and
 * do nothing once it is gone.
 */
#include "play/setting_menu.h"

#include <utility>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "platform/window.h"
#include "shell/button_open_dialog.h"
#include "shell/button_pause.h"
#include "shell/c_utils.h"
#include "shell/shell_look.h"
#include "shell/sound.h"
#include "shell/touch_target.h"
#include "state/scenes.h"

namespace pf {

// Tweens are looked up by owner, and Fade registers its own under the same object, so this is true
// from the start of a fade until it ends.
bool SettingMenu::Fading() const {
    return GetEngine().GetTweens().IsTweening(Owner());
}

// The callback captures a copy of the handle rather than this, so a group destroyed in the middle
// of a fade is just skipped.
void SettingMenu::Fade(float from, float to) {
    Handle<CanvasGroup> group = canvasGroup;
    GetEngine().GetTweens().Value(Owner(), from, to, FadeTime, [group](float alpha) {
        if (auto* g = group.Get()) g->alpha = alpha;
    });
}

// A call during a fade is dropped, not queued. Fades run the whole way from 0 to 1, so starting
// one halfway through another would make the card jump. Presses are accepted from the first frame,
// before the card is fully visible.
void SettingMenu::Show() {
    if (Fading()) return;
    isShowing = true;
    if (auto* g = canvasGroup.Get()) {
        g->interactable = true;
        g->blocksRaycasts = true;
    }
    if (GameObject* o = outside.Get()) o->SetActive(true);
    Fade(0, 1);
}

// Input goes off before the fade, so the vanishing card cannot be pressed. There is no test for a
// menu already hidden: its fade would start at 1 and flash the card, so callers check isShowing
// first.
void SettingMenu::Hide() {
    if (Fading()) return;
    isShowing = false;
    if (auto* g = canvasGroup.Get()) {
        g->interactable = false;
        g->blocksRaycasts = false;
    }
    if (GameObject* o = outside.Get()) o->SetActive(false);
    Fade(1, 0);
}

// While the end-of-game view is up the click is ignored altogether, its sound included.
void SettingMenu::OnThemeClick() {
    if (gameEndView && gameEndView->ActiveInHierarchy()) return;
    if (auto* panel = themePanel.Get()) {
        if (panel->isShowing)
            panel->Hide();
        else
            panel->Show();
    }
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}

void SettingMenu::OnFullscreenClick() {
    // Without a window nothing is switched, but an open menu still closes.
    if (Window* window = GetEngine().GetWindow()) window->SetFullscreen(!window->IsFullscreen());
    if (isShowing) Hide();
}

void SettingMenu::OnExitClick() {
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Splash), true);
}

namespace {
// One look of a menu entry: a rounded plate with its label, filling the entry.
GameObject* EntryLook(SceneTree& tree, GameObject* entry, const char* name, const char* text, Color plate,
                      Color ink) {
    // The look is a child stretched over the entry, not the entry itself, so one entry can carry
    // two looks and have them switched by activating one or the other.
    auto* rt = ShellLook::Stretched(tree, name, entry);
    ShellLook::RoundedImage(rt->Owner(), plate, 26);
    Text* label = ShellLook::Label(tree, rt->Owner(), text, 38, ink);
    label->SetStyle(FontStyle::Bold);
    return rt->Owner();
}

// y is the offset from the card's top. The entries below are 116 apart and 96 high, which leaves
// 20 between neighbours; a new entry has to keep that step and the card's height must grow with
// it.
Button* Entry(SceneTree& tree, GameObject* menu, const char* name, float y) {
    auto* rt = ShellLook::Placed(tree, name, menu, {0.5f, 1}, {0, y}, {300, 96});
    rt->Owner()->AddComponent<TouchTarget>();
    return rt->Owner()->AddComponent<Button>();
}
}  // namespace

SettingMenuParts BuildSettingMenu(SceneTree& tree, GameObject* parent, Handle<Image> mainBackground,
                                  Handle<GameObject> gameEndView) {
    // Clear and covering the screen below the card; shown with the menu.
    auto* outside = ShellLook::Stretched(tree, "Setting Menu Outside", parent);
    outside->Owner()->AddComponent<Image>()->color = Color::Clear();
    auto* outsideButton = outside->Owner()->AddComponent<Button>();
    outsideButton->transition = Selectable::Transition::None;
    outsideButton->navigable = false;  // the space beside the menu, for the pointer only
    outside->Owner()->SetActive(false);
    // Added to the same parent after the covering area, so the card is the later sibling and its
    // entries get presses first.
    auto* rt = ShellLook::Placed(tree, "Setting Menu", parent, {0, 0.5f}, {400, 62}, {340, 724});
    GameObject* object = rt->Owner();
    ShellLook::RoundedImage(object, ShellLook::Cream, 36);
    // The group starts in the state Hide leaves behind, matching isShowing's initial false. The
    // object itself stays active; only transparency and input hide it.
    auto* group = object->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    // Shown, it keeps the keys as the space around it keeps the pointer: Escape closes it.
    object->AddComponent<FocusScope>();

    Button* theme = Entry(tree, object, "Theme Entry", -70);
    GameObject* themeLook =
        EntryLook(tree, theme->Owner(), "Theme", "Colours", ShellLook::Teal, Color::White());
    GameObject* themeLookActive =
        EntryLook(tree, theme->Owner(), "Theme Active", "Colours", ShellLook::Coral, Color::White());
    // Only the normal look shows at first; SetMenuEntry below hands both to the theme panel.
    themeLookActive->SetActive(false);
    theme->targetGraphic = themeLook->GetComponent<Image>();
    Button* settings = Entry(tree, object, "Settings Entry", -186);
    settings->targetGraphic =
        EntryLook(tree, settings->Owner(), "Settings", "Settings", Color::Hex(0xEFE2D3), ShellLook::Ink)
            ->GetComponent<Image>();
    settings->Owner()->AddComponent<ButtonOpenDialog>()->dialogType = DialogType::Settings;
    ScriptName::Attach(settings, "settings");
    // The pause dialog (music, sound, back to the start) has its home here on the desktop.
    Button* pause = Entry(tree, object, "Pause Entry", -302);
    pause->targetGraphic =
        EntryLook(tree, pause->Owner(), "Pause", "Pause", Color::Hex(0xEFE2D3), ShellLook::Ink)
            ->GetComponent<Image>();
    pause->Owner()->AddComponent<ButtonPause>();
    ScriptName::Attach(pause, "pause");
    Button* ghost = Entry(tree, object, "Ghost Entry", -418);
    GameObject* ghostLook =
        EntryLook(tree, ghost->Owner(), "Ghost", "Ghost: off", Color::Hex(0xEFE2D3), ShellLook::Ink);
    ghost->targetGraphic = ghostLook->GetComponent<Image>();
    ScriptName::Attach(ghost, "ghost");
    // Full screen where the window can have it (the browser's Fullscreen API in a page).
    Button* fullscreen = Entry(tree, object, "Full Screen Entry", -534);
    fullscreen->targetGraphic = EntryLook(tree, fullscreen->Owner(), "Full Screen", "Full screen",
                                          Color::Hex(0xEFE2D3), ShellLook::Ink)
                                    ->GetComponent<Image>();
    ScriptName::Attach(fullscreen, "fullscreen");
    Button* exit = Entry(tree, object, "Exit Entry", -650);
    exit->targetGraphic = EntryLook(tree, exit->Owner(), "Exit", "Exit", Color::Hex(0xEFE2D3), ShellLook::Ink)
                              ->GetComponent<Image>();

    // The component sits on the card's own object, which is therefore the owner its fades are
    // registered under.
    auto* menu = object->AddComponent<SettingMenu>();
    menu->canvasGroup = group;
    menu->gameEndView = std::move(gameEndView);
    menu->outside = outside->Owner();

    ThemePanelParts panel = BuildThemePanel(tree, parent, std::move(mainBackground));
    panel.panel->SetMenuEntry(themeLook, themeLookActive);
    menu->themePanel = panel.panel;

    // One handle is copied into the handlers below, and each looks the menu up again when clicked.
    Handle<SettingMenu> handle(menu);
    theme->onClick.Add([handle] {
        if (auto* m = handle.Get()) m->OnThemeClick();
    });
    // ButtonPause on the same entry sees to the dialog; this handler only gets the menu out of the
    // way.
    pause->onClick.Add([handle] {
        if (auto* m = handle.Get(); m && m->isShowing) m->Hide();
    });
    // The ghost picture shows at once, with the menu out of its way.
    ghost->onClick.Add([handle] {
        if (auto* m = handle.Get(); m && m->isShowing) m->Hide();
    });
    fullscreen->onClick.Add([handle] {
        if (auto* m = handle.Get()) m->OnFullscreenClick();
    });
    exit->onClick.Add([handle] {
        if (auto* m = handle.Get()) m->OnExitClick();
    });
    outsideButton->onClick.Add([handle] {
        if (auto* m = handle.Get(); m && m->isShowing) m->Hide();
    });
    // The values are matched to SettingMenuParts by position. Several are plain Button pointers,
    // so two in the wrong order would still compile.
    return {menu,      panel, theme, exit, settings, pause, ghost, ghostLook->GetComponentInChildren<Text>(),
            fullscreen};
}

}  // namespace pf
