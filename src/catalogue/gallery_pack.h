#pragma once

#include <functional>
#include <string>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pf {

class Pack;

// A pack button of the gallery's strip.
class GalleryPack : public Component {
public:
    // Scene values.
    Handle<Text> packTitle;
    Handle<Button> button;
    Handle<Image> image;
    Handle<Text> text;
    Color selectedPack;
    Color selectedPackText;
    Color deselectedPackImage;
    Color deselectedPackText;

    // The action runs on every click, then the button is selected and the selection reported.
    void Initialize(const Pack& pack, std::function<void()> action);
    void Select();
    void Deselect();
    // Performs the button's click as if the player had tapped it.
    void Click();
    const std::string& PackName() const { return _packName; }
    bool IsSelected() const { return _selected; }

protected:
    bool WantsUpdate() const override { return false; }

private:
    std::string _packName;
    bool _selected = false;
};

}  // namespace pf
