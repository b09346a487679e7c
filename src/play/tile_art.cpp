#include "play/tile_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/picture_codec.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/texture_atlas.h"

namespace pf {

namespace {

using Byte = std::uint8_t;
// Eight RGBA pixels as one vector of 32-bit words (GCC and Clang vector extension).
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

// The rows of picture covered by a rectangle measured from the bottom-left.
int TopRow(int pictureHeight, const Rect& r) {
    return pictureHeight - static_cast<int>(r.y) - static_cast<int>(r.height);
}

// Every 2 × 2 block averaged into one pixel.
Picture HalfSize(const Picture& from) {
    Picture out(std::max(1, from.Width() / 2), std::max(1, from.Height() / 2));
    for (int y = 0; y < out.Height(); ++y) {
        const Byte* a = from.Row(std::min(2 * y, from.Height() - 1));
        const Byte* b = from.Row(std::min(2 * y + 1, from.Height() - 1));
        Byte* dst = out.Row(y);
        for (int x = 0; x < out.Width(); ++x)
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] = static_cast<Byte>(
                    (a[x * 8 + c] + a[x * 8 + 4 + c] + b[x * 8 + c] + b[x * 8 + 4 + c] + 2) / 4);
    }
    return out;
}

// A page about square that holds every rectangle (shelves waste a little), no wider than the
// renderer allows: a full 4096-wide page for a few big tiles would be mostly empty memory.
int FittedPageSize(const std::vector<Rect>& rects, int maxSize) {
    double area = 0;
    int widest = 0;
    for (const Rect& r : rects) {
        const int w = static_cast<int>(r.width) + 4, h = static_cast<int>(r.height) + 4;
        area += static_cast<double>(w) * h;
        widest = std::max({widest, w, h});
    }
    const int side = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.15))));
    return std::min(side, maxSize);
}

}  // namespace

Result<DiffMask> TileArt::LoadMasks(const Resources& resources, int difficultyIndex) {
    using R = Result<DiffMask>;
    const std::string name = "masks_" + std::to_string(difficultyIndex);
    auto text = resources.LoadText(name);
    if (!text) return R::Error(text.error());
    auto doc = nlohmann::json::parse(text.value(), nullptr, false);
    if (!doc.is_object() || !doc.contains("sheet") || !doc["sheet"].is_string() || !doc.contains("masks") ||
        !doc["masks"].is_array())
        return R::Error(name + " is not a mask document");

    const std::string sheetName = doc["sheet"].get<std::string>();
    if (sheetName.find('/') != std::string::npos || sheetName.find("..") != std::string::npos)
        return R::Error(name + " names a sheet outside the resources: " + sheetName);
    auto decoded = PictureCodec::DecodeFile(resources.Dir() / sheetName, 64LL * 1024 * 1024);
    if (!decoded && PictureCodec::IsReadError(decoded.error()))
        return R::Error("cannot read the mask sheet " + sheetName);
    if (!decoded) return R::Error("the mask sheet " + sheetName + " does not decode: " + decoded.error());

    // Grey value is the shape's alpha; the mask itself is white so a tint colours it.
    Picture sheet = std::move(decoded).value();
    Byte* p = sheet.Data();
    const std::size_t count =
        static_cast<std::size_t>(sheet.Width()) * static_cast<std::size_t>(sheet.Height());
    for (std::size_t i = 0; i < count; ++i) {
        p[i * 4 + 3] = p[i * 4];
        p[i * 4 + 0] = p[i * 4 + 1] = p[i * 4 + 2] = 255;
    }
    const int sheetHeight = sheet.Height(), sheetWidth = sheet.Width();
    auto texture = std::make_shared<Texture>(std::move(sheet));

    DiffMask set;
    for (const auto& m : doc["masks"]) {
        if (!m.is_object() || !m.contains("x") || !m.contains("y") || !m.contains("width") ||
            !m.contains("height") || !m["x"].is_number() || !m["y"].is_number() || !m["width"].is_number() ||
            !m["height"].is_number())
            return R::Error(name + " holds a mask without a rectangle");
        const float x = m["x"].get<float>(), y = m["y"].get<float>();
        const float w = m["width"].get<float>(), h = m["height"].get<float>();
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > static_cast<float>(sheetWidth) ||
            y + h > static_cast<float>(sheetHeight))
            return R::Error(name + " holds a mask outside its sheet");
        // The document counts rows from the top; sprites from the bottom.
        set.maskes.push_back(Sprite::Create(texture, {x, static_cast<float>(sheetHeight) - y - h, w, h}));
    }

    // What the screen draws of the shapes (outline, flash) comes from a half-size sheet; the
    // full one stays in memory for cutting only and never goes to the renderer.
    auto overlay = std::make_shared<Texture>(HalfSize(texture->Pixels()));
    overlay->SetReleaseAfterUpload(true);  // drawn only; never read back
    for (const auto& mask : set.maskes) {
        const Rect r = mask->rect;
        set.overlays.push_back(
            Sprite::Create(overlay, {r.x * 0.5f, r.y * 0.5f, r.width * 0.5f, r.height * 0.5f}));
    }

    TextureAtlas shadows(4096, 2);
    for (const auto& mask : set.maskes) shadows.Add(Shadow(*mask));
    shadows.Pack();
    for (const auto& page : shadows.Pages()) page->SetReleaseAfterUpload(true);
    for (int i = 0; i < shadows.Count(); ++i) set.shadows.push_back(shadows.GetSprite(i));
    return R::Ok(std::move(set));
}

Picture TileArt::Cut(const Picture& picture, const Rect& rect) {
    const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height),
              x = static_cast<int>(rect.x);
    Picture out(std::max(w, 0), std::max(h, 0));
    const int top = TopRow(picture.Height(), rect);
    const int x0 = std::clamp(x, 0, picture.Width()), x1 = std::clamp(x + w, 0, picture.Width());
    for (int row = 0; row < h && x1 > x0; ++row) {
        const int src = top + row;
        if (src < 0 || src >= picture.Height()) continue;
        std::memcpy(out.Row(row) + (x0 - x) * 4, picture.Row(src) + x0 * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
    return out;
}

bool TileArt::IsOpaque(const Picture& picture) {
    const std::size_t count =
        static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
    const Byte* p = picture.Data();
    Pixels8 all8 = ~Pixels8{};
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Pixels8 block;
        std::memcpy(&block, p + i * 4, sizeof block);
        all8 &= block;
    }
    Byte all = 255;
    for (int k = 0; k < 8; ++k) {
        std::uint32_t word = all8[k];
        all &= reinterpret_cast<const Byte*>(&word)[3];
    }
    for (; i < count; ++i) all &= p[i * 4 + 3];
    return all == 255;
}

Picture TileArt::CutMasked(const Picture& picture, const Rect& rect, const Sprite& mask, bool opaque) {
    const Picture& sheet = mask.texture->Pixels();
    const int w = std::min(static_cast<int>(rect.width), static_cast<int>(mask.rect.width));
    const int h = std::min(static_cast<int>(rect.height), static_cast<int>(mask.rect.height));
    const int x = static_cast<int>(rect.x);
    const int top = TopRow(picture.Height(), rect);
    const int maskTop = TopRow(sheet.Height(), mask.rect);
    const int maskX = static_cast<int>(mask.rect.x);
    if (w <= 0 || h <= 0 || x < 0 || top < 0 || x + w > picture.Width() || top + h > picture.Height() ||
        sheet.Empty())
        return Cut(picture, rect);

    Picture out(w, h);
    // Pixels are RGBA bytes: as a 32-bit word the alpha is the byte at offset 3 whatever the
    // machine's byte order, so the mask's alpha byte replaces the picture's.
    std::uint32_t alphaMask = 0;
    std::memset(reinterpret_cast<Byte*>(&alphaMask) + 3, 0xFF, 1);
    const std::uint32_t colourMask = ~alphaMask;
    for (int row = 0; row < h; ++row) {
        const Byte* __restrict src = picture.Row(top + row) + x * 4;
        const Byte* __restrict m = sheet.Row(maskTop + row) + maskX * 4;
        Byte* __restrict dst = out.Row(row);
        if (opaque) {
            // Picture and mask in one pass: the colour of the one, the alpha of the other, eight
            // pixels at a time.
            int j = 0;
            for (; j + 8 <= w; j += 8) {
                Pixels8 colour, shape;
                std::memcpy(&colour, src + j * 4, sizeof colour);
                std::memcpy(&shape, m + j * 4, sizeof shape);
                const Pixels8 merged = (colour & colourMask) | (shape & alphaMask);
                std::memcpy(dst + j * 4, &merged, sizeof merged);
            }
            for (; j < w; ++j) {
                std::uint32_t colour, shape;
                std::memcpy(&colour, src + j * 4, 4);
                std::memcpy(&shape, m + j * 4, 4);
                const std::uint32_t merged = (colour & colourMask) | (shape & alphaMask);
                std::memcpy(dst + j * 4, &merged, 4);
            }
        } else {
            for (int j = 0; j < w * 4; ++j) dst[j] = src[j];
            for (int j = 0; j < w; ++j)
                dst[j * 4 + 3] = static_cast<Byte>((src[j * 4 + 3] * m[j * 4 + 3] + 127) / 255);
        }
    }
    return out;
}

TileArt::Tiles TileArt::CutAll(const Picture& picture, const std::vector<Rect>& rects,
                               const std::vector<std::shared_ptr<Sprite>>& masks, int pageSize) {
    Tiles tiles;
    tiles.atlas = std::make_shared<TextureAtlas>(FittedPageSize(rects, pageSize), 2);
    const bool opaque = IsOpaque(picture);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Sprite* mask = i < masks.size() ? masks[i].get() : nullptr;
        tiles.atlas->Add(mask && mask->texture ? CutMasked(picture, rects[i], *mask, opaque)
                                               : Cut(picture, rects[i]));
    }
    tiles.atlas->Pack();
    tiles.sprites.reserve(rects.size());
    for (int i = 0; i < tiles.atlas->Count(); ++i) tiles.sprites.push_back(tiles.atlas->GetSprite(i));
    return tiles;
}

Picture TileArt::Shadow(const Sprite& mask) {
    const Picture& sheet = mask.texture->Pixels();
    const int w = static_cast<int>(mask.rect.width), h = static_cast<int>(mask.rect.height);
    const int pad = ShadowBlur, step = ShadowDownscale;
    const int ow = (w + 2 * pad + step - 1) / step, oh = (h + 2 * pad + step - 1) / step;
    if (sheet.Empty() || w <= 0 || h <= 0) return Picture(std::max(ow, 1), std::max(oh, 1));
    const int maskTop = TopRow(sheet.Height(), mask.rect);
    const int maskX = static_cast<int>(mask.rect.x);

    // Sample the alpha down to the shadow's grid, then soften with two box passes each way.
    std::vector<int> a(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh), 0);
    for (int oy = 0; oy < oh; ++oy) {
        const int sy = oy * step - pad + step / 2;
        if (sy < 0 || sy >= h) continue;
        const Byte* m = sheet.Row(maskTop + sy) + maskX * 4 + 3;
        for (int ox = 0; ox < ow; ++ox) {
            const int sx = ox * step - pad + step / 2;
            if (sx >= 0 && sx < w) a[static_cast<std::size_t>(oy * ow + ox)] = m[sx * 4];
        }
    }
    const int r = std::max(1, pad / step / 2);
    std::vector<int> tmp(a.size());
    auto box = [&](std::vector<int>& from, std::vector<int>& to, bool horizontal) {
        const int n = horizontal ? ow : oh, lines = horizontal ? oh : ow;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int k) -> int& {
                return horizontal ? from[static_cast<std::size_t>(line * ow + k)]
                                  : from[static_cast<std::size_t>(k * ow + line)];
            };
            int sum = 0;
            for (int k = -r; k <= r; ++k)
                if (k >= 0 && k < n) sum += at(k);
            for (int k = 0; k < n; ++k) {
                const std::size_t o = horizontal ? static_cast<std::size_t>(line * ow + k)
                                                 : static_cast<std::size_t>(k * ow + line);
                to[o] = sum / (2 * r + 1);
                if (k + r + 1 < n) sum += at(k + r + 1);
                if (k - r >= 0) sum -= at(k - r);
            }
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        box(a, tmp, true);
        box(tmp, a, false);
    }
    Picture out(ow, oh);
    for (int oy = 0; oy < oh; ++oy) {
        Byte* dst = out.Row(oy);
        for (int ox = 0; ox < ow; ++ox) {
            dst[ox * 4 + 0] = dst[ox * 4 + 1] = dst[ox * 4 + 2] = 255;
            dst[ox * 4 + 3] =
                static_cast<Byte>(std::clamp(a[static_cast<std::size_t>(oy * ow + ox)], 0, 255));
        }
    }
    return out;
}

Picture TileArt::Fit(const Picture& picture, int width, int height) {
    Picture out(width, height);
    if (picture.Empty() || width <= 0 || height <= 0) return out;
    const float scale = std::max(static_cast<float>(width) / static_cast<float>(picture.Width()),
                                 static_cast<float>(height) / static_cast<float>(picture.Height()));
    const float offsetX = (static_cast<float>(picture.Width()) - static_cast<float>(width) / scale) * 0.5f;
    const float offsetY = (static_cast<float>(picture.Height()) - static_cast<float>(height) / scale) * 0.5f;
    const int maxX = picture.Width() - 1, maxY = picture.Height() - 1;
    for (int y = 0; y < height; ++y) {
        const float fy = std::clamp(offsetY + (static_cast<float>(y) + 0.5f) / scale - 0.5f, 0.0f,
                                    static_cast<float>(maxY));
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, maxY);
        const float ty = fy - static_cast<float>(y0);
        const Byte* r0 = picture.Row(y0);
        const Byte* r1 = picture.Row(y1);
        Byte* dst = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp(offsetX + (static_cast<float>(x) + 0.5f) / scale - 0.5f, 0.0f,
                                        static_cast<float>(maxX));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, maxX);
            const float tx = fx - static_cast<float>(x0);
            for (int c = 0; c < 4; ++c) {
                const float top =
                    static_cast<float>(r0[x0 * 4 + c]) * (1 - tx) + static_cast<float>(r0[x1 * 4 + c]) * tx;
                const float bottom =
                    static_cast<float>(r1[x0 * 4 + c]) * (1 - tx) + static_cast<float>(r1[x1 * 4 + c]) * tx;
                dst[x * 4 + c] = static_cast<Byte>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    return out;
}

}  // namespace pf
