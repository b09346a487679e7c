#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/rect.h"
#include "play/puzzle_layout.h"
#include "play/tile_art.h"

namespace pf {

class SceneTree;
class Texture;
class TextureAtlas;
class Tile;
struct DiffMask;
struct Sprite;

// Cuts the running puzzle's picture into its tiles and dresses each tile (tray or board) with its
// cut picture, shape, outline, shadow and edge frame.
class TileDresser {
public:
    // A tray tile's place in the list, like the placeholder's.
    static constexpr float TraySlot = PuzzleLayout::TraySlot;
    // The high-contrast outline: a dark ring round the shape and a light one round that, each
    // this share of the tile's cell wide (so as wide on screen in the tray as on the board).
    static constexpr float ContrastRingShare = 0.035f;
    static constexpr float ContrastRingMin = 3;  // picture pixels
    static constexpr const char* ContrastLightName = "Contrast Light";
    static constexpr const char* ContrastDarkName = "Contrast Dark";

    std::vector<Rect> tileRects;                 // by tile index, in picture pixels
    std::vector<std::shared_ptr<Sprite>> masks;  // the tile shapes by tile index; none: square tiles

    // Takes in the tiles cut from the picture through tileRects and masks (TileArt::CutAll);
    // the shadows and drawn shapes come from shapes when the tiles have masks.
    void Take(TileArt::Tiles cut, const DiffMask* shapes);
    // Laid out only, not cut: each page is cut when it is first drawn (from the picture, made
    // again from its file if it was let go), so a run that draws nothing cuts nothing. For tiles
    // with masks, whose presses read the shapes rather than the cut pictures.
    void CutWhenDrawn(std::shared_ptr<Texture> picture, int pageSize, const DiffMask* shapes);
    // Dresses the tile, its outline plain or high-contrast as the player's setting says.
    void Dress(SceneTree& tree, Tile& tile) const;
    // Switches a dressed tile between the plain outline and the high-contrast one. The rings ride
    // on the tile's shadow, so a joined tile's go with it to the shadow layer, under every tile:
    // a piece is ringed round its outside only.
    static void SetHighContrast(Tile& tile, bool on);
    // A tile's place in the tray list, as large as the player's tray setting or a wide window
    // makes it; as large as the player's setting makes it.
    static float TraySlotNow();
    static float ChosenTraySlot();
    // Gives the tray's tiles, its placeholder and every tile's tray size the slot of this factor
    // over the design's.
    static void ResizeTray(SceneTree& tree, float factor);
    // Every texture the dressed tiles draw from (tile pages, shadows, drawn shapes), once each.
    std::vector<std::shared_ptr<Texture>> Textures() const;

private:
    std::shared_ptr<TextureAtlas> _tileAtlas;
    std::vector<std::shared_ptr<Sprite>> _tileSprites;     // the cut tiles, by tile index
    std::vector<std::shared_ptr<Sprite>> _shadowSprites;   // their shadows, by tile index
    std::vector<std::shared_ptr<Sprite>> _overlaySprites;  // their shapes as drawn, by tile index
};

}  // namespace pf
