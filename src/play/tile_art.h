#pragma once

#include <memory>
#include <vector>

#include "board/diff_mask.h"
#include "platform/picture.h"
#include "platform/rect.h"
#include "platform/result.h"

namespace pf {

class Resources;
class TextureAtlas;
struct Sprite;

// The pictures of a puzzle's tiles: the jigsaw masks of a difficulty with their soft shadows,
// and the tiles cut out of the full picture through their masks, packed into atlas pages so that
// a whole board draws from a few textures.
class TileArt {
public:
    static constexpr int ShadowBlur = 6;       // radius of the shadow's softening, picture pixels
    static constexpr int ShadowDownscale = 2;  // shadows are soft: half resolution is plenty

    // The masks of a difficulty index from "masks_N.json" and its sheet: white sprites whose
    // alpha is the shape, and a blurred shadow for each.
    static Result<DiffMask> LoadMasks(const Resources& resources, int difficultyIndex);

    // The part of picture under rect (picture pixels from the bottom-left) with the mask's alpha
    // applied, in one pass over the pixels; opaque says the picture has no transparency (as a
    // JPEG), which lets the mask's alpha simply replace the picture's.
    static Picture CutMasked(const Picture& picture, const Rect& rect, const Sprite& mask, bool opaque);
    static bool IsOpaque(const Picture& picture);
    // A plain copy of the rectangle, for a tile without a mask.
    static Picture Cut(const Picture& picture, const Rect& rect);

    // The most pixels an atlas page of tiles holds (4 MB) unless one tile needs more: each page is
    // made and uploaded within a frame of an opening, and its memory copy goes once uploaded.
    static constexpr int MaxPagePixels = 1 << 20;
    // Every tile cut and packed into pages at most pageSize wide; sprites by tile index (pivot
    // centre, 100 pixels per unit).
    struct Tiles {
        std::shared_ptr<TextureAtlas> atlas;
        std::vector<std::shared_ptr<Sprite>> sprites;
    };
    static Tiles CutAll(const Picture& picture, const std::vector<Rect>& rects,
                        const std::vector<std::shared_ptr<Sprite>>& masks, int pageSize);
    // The same in steps, so that an opening screen spreads it over frames: BeginCut lays out the
    // pages, each CutSome writes up to count more tiles (the same picture, rects and masks) and
    // says whether all are cut; the sprites are there once they are.
    struct Cutting {
        Tiles tiles;
        std::vector<int> widths, heights;
        std::vector<char> masked;
        bool opaque = false;
        std::size_t next = 0;
    };
    static Cutting BeginCut(const Picture& picture, const std::vector<Rect>& rects,
                            const std::vector<std::shared_ptr<Sprite>>& masks, int pageSize);
    static bool CutSome(Cutting& cutting, const Picture& picture, const std::vector<Rect>& rects,
                        const std::vector<std::shared_ptr<Sprite>>& masks, std::size_t count);
    // The tiles of one of atlas's pages cut into a new picture of the page's size: the page's
    // pixels made again (layout: what BeginCut measured; its tiles are not used).
    static Picture CutPage(const TextureAtlas& atlas, int page, const Cutting& layout, const Picture& picture,
                           const std::vector<Rect>& rects, const std::vector<std::shared_ptr<Sprite>>& masks);

    // The soft shadow of a mask: its alpha blurred, padded by ShadowBlur on every side, at
    // 1 / ShadowDownscale of the size.
    static Picture Shadow(const Sprite& mask);

    // The picture scaled to cover width × height, cropped around its centre (bilinear).
    static Picture Fit(const Picture& picture, int width, int height);
    // Cropping keeps less than this share of a picture: it is letterboxed instead.
    static constexpr float MinCropShare = 0.7f;
    // The share of the picture that covering width × height keeps (1 for the same shape).
    static float CropShare(int pictureWidth, int pictureHeight, int width, int height);
    // Fit when cropping keeps most of the picture; otherwise the whole picture scaled inside
    // width × height, centred, on bands of its own average colour, a little muted.
    static Picture FitOrLetterbox(const Picture& picture, int width, int height);
};

}  // namespace pf
