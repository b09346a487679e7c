/*
 * Looks up the shared sprites of a photo cell and builds a cell's two layers from them, handing
 * back only the picture's image so that the caller can change its sprite later.
 */
#include "shell/photo_cell_art.h"

#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "shell/shell_look.h"
#include "shell/ui_art.h"

namespace pf {

PhotoCellArt PhotoCellArt::Load(UiArt& art) {
    PhotoCellArt out{art.Get("placeholder_default"), art.Get("placeholder_hidden"), art.Get("done_mark"),
                     art.Get("cell_corners")};
    // Sliced drawing needs the border; a missing sprite is left null.
    if (out.corners) out.corners->border = {CornerBorder, CornerBorder, CornerBorder, CornerBorder};
    return out;
}

Image* PhotoCellArt::AddPicture(SceneTree& tree, GameObject* cell) const {
    auto* picture = ShellLook::Stretched(tree, "Picture", cell);
    auto* image = picture->Owner()->AddComponent<Image>();
    image->SetSprite(placeholder);
    // Drawn over the picture's square edges.
    auto* frame = ShellLook::Stretched(tree, "Frame", cell);
    // Adds 2 * 16 = 32 to the cell's width and height, so 16 on each side.
    frame->SetSizeDelta({2 * FrameMargin, 2 * FrameMargin});
    auto* frameImage = frame->Owner()->AddComponent<Image>();
    frameImage->SetSprite(corners);
    frameImage->SetType(Image::Type::Sliced);
    frameImage->raycastTarget = false;
    return image;
}

}  // namespace pf
