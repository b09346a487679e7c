#pragma once

#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/scene_tree.h"
#include "shell/theme.h"

namespace pf {

class GameObject;
class Image;
class ScrollRect;

// Builds the strip of theme buttons and applies the chosen theme to the puzzle screen's
// background, remembering it under "theme_index".
class ThemeManager : public Component {
public:
    static constexpr const char* ThemeIndexKey = "theme_index";

    Handle<ScrollRect> scrollRect;
    Template themeButtonTemplate;  // one button: an Image, a Button and a ThemeButton
    Handle<GameObject> selectBorder;
    Handle<Image> mainBackround;
    Handle<Image> scrollBackground;
    Color colorBackground;
    std::vector<Theme> themes;

    // The game's own palette: soft colours a picture stands out on.
    static std::vector<Theme> DefaultThemes();
    // The stored index, 0 when missing.
    static int StoredThemeIndex();

    void OnChangeThemed(int index);

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
