#pragma once

#include <memory>

namespace pf {

class GameObject;
class Image;
class SceneTree;
class UiArt;
struct Sprite;

// The art of a photo cell, the gallery's and My Works' alike: the placeholder until the icon
// arrives, the hidden photo's picture, the done mark and the frame of rounded corners.
struct PhotoCellArt {
    std::shared_ptr<Sprite> placeholder;
    std::shared_ptr<Sprite> hidden;
    std::shared_ptr<Sprite> done;
    std::shared_ptr<Sprite> corners;  // sliced, CornerBorder on each side

    static constexpr float CornerBorder = 48;
    // How far the frame reaches past the picture on each side: its rim and soft shadow.
    static constexpr float FrameMargin = 16;

    static PhotoCellArt Load(UiArt& art);
    // The picture ("Picture", filling the cell, the placeholder at first) under its frame
    // ("Frame"); the picture's image.
    Image* AddPicture(SceneTree& tree, GameObject* cell) const;
};

}  // namespace pf
