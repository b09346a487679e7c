#pragma once

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class GameObject;
class Image;

// Recolours three dialog headers between the pink and the blue look.
// No scene places it: the desktop's dialogs keep one header colour and no control offers another.
class ThemeUIManager : public Component {
public:
    Handle<GameObject> difficultyDialog;

    void SetHeaders(Handle<Image> headerImage, Handle<Image> rateUsheaderImage,
                    Handle<Image> settingsHeaderImage);
    void SetHeaderColors(Color pink, Color blue);

    void PinkTheme();
    void BlueTheme();

protected:
    // Painting happens inside the theme calls, so no per-frame update is requested.
    bool WantsUpdate() const override { return false; }

private:
    void Paint(Color color);

    Handle<Image> _headerImage;
    Handle<Image> _rateUsheaderImage;
    Handle<Image> _settingsHeaderImage;
    // These two colours apply until SetHeaderColors replaces both together.
    Color _headerColorPink = Color::Hex(0xF28AA8);
    Color _headerColorBlue = Color::Hex(0x5DA9E9);
};

}  // namespace pf
