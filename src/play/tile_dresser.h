#pragma once

#include <memory>
#include <vector>

#include "platform/rect.h"

namespace pf {

class Picture;
class SceneTree;
class TextureAtlas;
class Tile;
struct DiffMask;
struct Sprite;

// Cuts the running puzzle's picture into its tiles and dresses each tile (tray or board) with its
// cut picture, shape, outline, shadow and edge frame.
class TileDresser {
public:
    static constexpr float TraySlot = 100;  // a tray tile's place in the list, like the placeholder's

    std::vector<Rect> tileRects;                 // by tile index, in picture pixels
    std::vector<std::shared_ptr<Sprite>> masks;  // the tile shapes by tile index; none: square tiles

    // Cuts the tiles into an atlas of pages at most pageSize wide; the shadows and drawn shapes
    // come from shapes when the tiles have masks.
    void Cut(const Picture& picture, int pageSize, const DiffMask* shapes);
    void Dress(SceneTree& tree, Tile& tile) const;

private:
    std::shared_ptr<TextureAtlas> _tileAtlas;
    std::vector<std::shared_ptr<Sprite>> _tileSprites;     // the cut tiles, by tile index
    std::vector<std::shared_ptr<Sprite>> _shadowSprites;   // their shadows, by tile index
    std::vector<std::shared_ptr<Sprite>> _overlaySprites;  // their shapes as drawn, by tile index
};

}  // namespace pf
