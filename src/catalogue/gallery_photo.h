#pragma once

#include <memory>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace pf {

class Photo;
class Texture;
struct Sprite;

// The content of one photo cell: the icon (or a placeholder), the done mark and the tap. The
// cell owns the icon picture it shows and lets it go when it is given another photo or goes idle
// in the grid's pool, so only the grid's live cells hold icons.
class GalleryPhoto : public Component {
public:
    // Scene values.
    Handle<Image> image;
    std::shared_ptr<Sprite> defaultTexture;
    std::shared_ptr<Sprite> hiddenTexture;
    Handle<Button> button;
    Handle<GameObject> imageDone;
    // Shown on the "+" cell of My Photos alone.
    Handle<GameObject> plusMark;

    // The marker of My Photos' first cell, "+": a tap opens the desktop's file chooser.
    static const Photo& AddCell();
    bool IsAddCell() const { return _data == &AddCell(); }
    // A long press offered to remove the photo: the release that ends it is no tap.
    void SwallowNextTap() { _swallowTap = true; }
    void ClearSwallowedTap() { _swallowTap = false; }

    const Photo* Data() const { return _data; }
    void Setup(const Photo* photo);

    // What the cell shows now (read by the script driver).
    enum class Shows { Default, Hidden, Icon, Add };
    Shows Showing() const { return _shows; }
    const std::shared_ptr<Texture>& CurrentTexture() const { return _currentTexture; }

    // The tap: the photo becomes the current selection, its icon goes to Prefs::CurrentIcon and
    // the difficulty dialog opens.
    void OnTap();

protected:
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnIcon(std::shared_ptr<Texture> picture);
    void AttachTapHandler();
    void Show(Shows shows, std::shared_ptr<Sprite> sprite);

    const Photo* _data = nullptr;
    std::shared_ptr<Texture> _currentTexture;
    Shows _shows = Shows::Default;
    bool _swallowTap = false;
};

}  // namespace pf
