#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "shell/theme_panel.h"

namespace pf {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class SceneTree;
class Text;

// The in-game menu: fades in and out, opens the colour-theme panel and leaves for the splash.
class SettingMenu : public Component {
public:
    static constexpr float FadeTime = 0.15f;

    Handle<CanvasGroup> canvasGroup;
    Handle<ThemePanel> themePanel;
    Handle<GameObject> gameEndView;
    // Behind the card while it shows: a press anywhere else closes the menu and goes no further.
    Handle<GameObject> outside;
    bool isShowing = false;

    void Show();
    void Hide();
    void OnThemeClick();
    // The window to full screen and back (a page asks the browser, which may refuse).
    void OnFullscreenClick();
    void OnExitClick();

protected:
    bool WantsUpdate() const override { return false; }

private:
    bool Fading() const;
    void Fade(float from, float to);
};

// The in-game menu beside the left menu of parent, hidden (transparent, not taking presses),
// with a "Colours" entry (its normal and highlighted looks wired into the theme panel), a
// "Settings" entry opening the settings dialog, a "Ghost" entry (wired by the puzzle screen), a
// "Full screen" entry and an "Exit" entry; and the theme panel of
// BuildThemePanel as a sibling, recolouring mainBackground. The puzzle screen wires its menu button to
// Show/Hide and gives gameEndView.
struct SettingMenuParts {
    SettingMenu* menu = nullptr;
    ThemePanelParts theme;
    Button* themeButton = nullptr;
    Button* exitButton = nullptr;
    Button* settingsButton = nullptr;  // opens the settings dialog
    Button* pauseButton = nullptr;     // opens the pause dialog
    Button* ghostButton = nullptr;     // the ghost picture on or off; the puzzle screen wires it
    Text* ghostLabel = nullptr;        // "Ghost: on", "Ghost: off"
    Button* fullscreenButton = nullptr;
};
SettingMenuParts BuildSettingMenu(SceneTree& tree, GameObject* parent, Handle<Image> mainBackground,
                                  Handle<GameObject> gameEndView);

}  // namespace pf
