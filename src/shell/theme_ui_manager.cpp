/*
 * Keeps handles to three header images and a pair of colours, and tints the headers with one of
 * those colours on request. PinkTheme and BlueTheme both go through Paint; the setters only store
 * values, so new handles or colours show at the next theme call.
 */
#include "shell/theme_ui_manager.h"

#include <utility>

#include "platform/ui/image.h"

namespace pf {

void ThemeUIManager::SetHeaders(Handle<Image> headerImage, Handle<Image> rateUsheaderImage,
                                Handle<Image> settingsHeaderImage) {
    _headerImage = std::move(headerImage);
    _rateUsheaderImage = std::move(rateUsheaderImage);
    _settingsHeaderImage = std::move(settingsHeaderImage);
}

void ThemeUIManager::SetHeaderColors(Color pink, Color blue) {
    _headerColorPink = pink;
    _headerColorBlue = blue;
}

void ThemeUIManager::PinkTheme() {
    Paint(_headerColorPink);
}
void ThemeUIManager::BlueTheme() {
    Paint(_headerColorBlue);
}

void ThemeUIManager::Paint(Color color) {
    // A handle that yields no image is skipped, so the other headers are still painted when one is
    // unset.
    for (const Handle<Image>& header : {_headerImage, _rateUsheaderImage, _settingsHeaderImage})
        if (auto* image = header.Get()) image->color = color;
}

}  // namespace pf
