#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class GameObject;
class Image;
class ScrollRect;
class SceneTree;
class ThemeManager;
class Button;

// Slides the theme strip in and out; a press outside its body closes it.
class ThemePanel : public Component {
public:
    Handle<GameObject> inTr;
    Handle<GameObject> outTr;
    Handle<GameObject> content;
    Handle<GameObject> background;
    bool isShowing = false;
    Handle<ScrollRect> scrollRect;

    static constexpr float SlideTime = 0.3f;

    // The normal and highlighted look of the in-game menu entry that opens the panel.
    void SetMenuEntry(Handle<GameObject> themewButton, Handle<GameObject> themewButtonActive);

    void Show();
    void Hide();

protected:
    void Update() override;

private:
    bool PressedOutsideBackground() const;

    Handle<GameObject> _themewButton;
    Handle<GameObject> _themewButtonActive;
};

// The theme panel of the puzzle screen, hidden below the bottom edge of parent: a cream body
// holding a horizontal strip of theme colours with the selection frame, and its ThemeManager
// (with the default palette) that recolours mainBackground. The menu entry looks are wired by
// BuildSettingMenu.
struct ThemePanelParts {
    ThemePanel* panel = nullptr;
    ThemeManager* manager = nullptr;
};
ThemePanelParts BuildThemePanel(SceneTree& tree, GameObject* parent, Handle<Image> mainBackground);

}  // namespace pf
