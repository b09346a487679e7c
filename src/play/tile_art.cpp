/*
 * Makes the pictures the puzzle's tiles are drawn from. LoadMasks reads a difficulty's shapes with
 * their overlays and shadows; the cutting functions then combine a picture with those shapes on
 * atlas pages. BeginCut measures the tiles and reserves their places, CutSome fills them in
 * portions, CutAll does both in one go, and CutPage draws a single page into a picture of its own.
 * They share one index: rectangle, mask, reserved place and sprite of a tile have the same number,
 * so the lists must not change between the calls. Rectangles are measured from the bottom-left
 * while picture rows start at the top, and TopRow converts between the two.
 */
#include "play/tile_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/bounded_json.h"
#include "platform/file_reader.h"
#include "platform/picture_codec.h"
#include "platform/plain_name.h"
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
    // In a picture 1000 high, a rectangle with y = 100 and height 200 begins at row 1000 - 100 -
    // 200 = 700. Fractions are cut off y and height separately.
    return pictureHeight - static_cast<int>(r.y) - static_cast<int>(r.height);
}

// Every 2 × 2 block of an alpha-only shape averaged into one white pixel of that alpha.
Picture HalfSizeWhite(const Picture& alpha) {
    // The source must have one byte per pixel. An odd side is rounded down, so a sheet 1001 wide
    // gives 500, and LoadMasks expects the same of a ready-made overlay.
    Picture out(std::max(1, alpha.Width() / 2), std::max(1, alpha.Height() / 2));
    for (int y = 0; y < out.Height(); ++y) {
        const Byte* a = alpha.Row(std::min(2 * y, alpha.Height() - 1));
        const Byte* b = alpha.Row(std::min(2 * y + 1, alpha.Height() - 1));
        Byte* dst = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            dst[x * 4] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
            // Adding 2 before dividing by 4 rounds to the nearest: 255, 255, 0 and 0 give 512 / 4
            // = 128.
            dst[x * 4 + 3] = static_cast<Byte>((a[x * 2] + a[x * 2 + 1] + b[x * 2] + b[x * 2 + 1] + 2) / 4);
        }
    }
    return out;
}

// The raw sheet the jigsaw tool writes beside the PNG: "PFA8", width and height (32-bit little
// endian), the rows top first. Read straight into memory, nothing to decompress.
Result<Picture> ReadAlphaSheet(const std::filesystem::path& path) {
    using R = Result<Picture>;
    constexpr std::uint32_t MaxSide = 16384;
    // The read is limited to the header plus the largest sheet accepted below, so a huge file is
    // not taken into memory whole.
    auto bytes = FileReader::Read(path, 12 + std::size_t{MaxSide} * MaxSide);
    if (!bytes) return R::Error(bytes.error());
    const std::vector<std::uint8_t>& data = bytes.value();
    // Put together byte by byte, so the result does not depend on the machine's byte order or on
    // alignment.
    auto le32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
               static_cast<std::uint32_t>(data[at + 2]) << 16 |
               static_cast<std::uint32_t>(data[at + 3]) << 24;
    };
    // The length is tested before le32 is used, since it reads up to byte 11 without a check of
    // its own.
    if (data.size() < 12 || std::memcmp(data.data(), "PFA8", 4) != 0)
        return R::Error(path.filename().string() + " is not an alpha sheet");
    const std::uint32_t w = le32(4), h = le32(8);
    if (w == 0 || h == 0 || w > MaxSide || h > MaxSide)
        return R::Error(path.filename().string() + " has an impossible size");
    Picture sheet = Picture::Alpha(static_cast<int>(w), static_cast<int>(h));
    // Subtracting the 12 cannot wrap, as a shorter file was refused above. Bytes beyond the rows
    // are ignored.
    if (data.size() - 12 < sheet.ByteSize()) return R::Error(path.filename().string() + " ends early");
    std::memcpy(sheet.Data(), data.data() + 12, sheet.ByteSize());
    return R::Ok(std::move(sheet));
}

// The PNG sheet: its grey value is the shape's alpha.
Result<Picture> ReadPngSheet(const std::filesystem::path& path) {
    using R = Result<Picture>;
    const std::string name = path.filename().string();
    auto decoded = PictureCodec::DecodeFile(path, 64LL * 1024 * 1024);
    // A file that cannot be read and one that cannot be decoded get different messages, so the
    // caller's error tells which it was.
    if (!decoded && PictureCodec::IsReadError(decoded.error()))
        return R::Error("cannot read the mask sheet " + name);
    if (!decoded) return R::Error("the mask sheet " + name + " does not decode: " + decoded.error());
    const Picture& grey = decoded.value();
    Picture sheet = Picture::Alpha(grey.Width(), grey.Height());
    const std::size_t count =
        static_cast<std::size_t>(grey.Width()) * static_cast<std::size_t>(grey.Height());
    // The decoded picture has four bytes per pixel; in a grey one the first stands for the colour,
    // and that becomes the alpha.
    for (std::size_t i = 0; i < count; ++i) sheet.Data()[i] = grey.Data()[i * 4];
    return R::Ok(std::move(sheet));
}

// A raw alpha sheet named by the document's key, beside the document.
Result<Picture> ReadNamedSheet(const Resources& resources, const nlohmann::json& doc, const char* key) {
    // A missing key is an ordinary error here; both callers answer it by making the sheet
    // themselves.
    if (!doc.contains(key) || !doc[key].is_string()) return Result<Picture>::Error("no sheet");
    const std::string name = doc[key].get<std::string>();
    // Checked before the name is joined to the folder: joining an absolute path would replace the
    // folder altogether, and a relative one could climb out of it.
    if (!PlainName::Is(name)) return Result<Picture>::Error(name + " lies outside the resources");
    return ReadAlphaSheet(resources.Dir() / name);
}

// The shadows the jigsaw tool made, one per mask, from their sheet; none when any is missing or
// out of place (they are then made from the masks).
std::vector<std::shared_ptr<Sprite>> ReadShadows(const Resources& resources, const nlohmann::json& doc,
                                                 std::size_t count) {
    std::vector<std::shared_ptr<Sprite>> out;
    // Shadows are matched to masks by index, so a list of another length is useless as a whole.
    if (!doc.contains("shadows") || !doc["shadows"].is_array() || doc["shadows"].size() != count) return out;
    auto read = ReadNamedSheet(resources, doc, "shadowSheet");
    if (!read) return out;
    auto sheet = std::make_shared<Texture>(std::move(read).value());
    sheet->SetReleaseAfterUpload(true);  // drawn only
    const float sw = static_cast<float>(sheet->Width()), sh = static_cast<float>(sheet->Height());
    for (const auto& m : doc["shadows"]) {
        // A bad entry discards the shadows already gathered too. The caller recognises failure by
        // an empty list, and a partial one would shift the indexes.
        if (!m.is_object() || !m.contains("x") || !m.contains("y") || !m.contains("width") ||
            !m.contains("height") || !m["x"].is_number() || !m["y"].is_number() || !m["width"].is_number() ||
            !m["height"].is_number())
            return {};
        const float x = m["x"].get<float>(), y = m["y"].get<float>();
        const float w = m["width"].get<float>(), h = m["height"].get<float>();
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sw || y + h > sh) return {};
        // Flips the row count: in a sheet 512 high, y = 100 and h = 50 become 362 from the bottom.
        out.push_back(Sprite::Create(sheet, {x, sh - y - h, w, h}));
    }
    return out;
}

// A page about square that holds every rectangle (shelves waste a little), no wider than the
// renderer allows: a full 4096-wide page for a few big tiles would be mostly empty memory.
int FittedPageSize(const std::vector<Rect>& rects, int maxSize) {
    // A hundred rectangles of 196 × 196 count as 200 × 200 each, 4,000,000 in all. With 15 percent
    // added, the root gives a side of 2145.
    double area = 0;
    int widest = 0;
    for (const Rect& r : rects) {
        const int w = static_cast<int>(r.width) + 4, h = static_cast<int>(r.height) + 4;
        area += static_cast<double>(w) * h;
        widest = std::max({widest, w, h});
    }
    // A side is at least the largest single tile, so few or uneven tiles still find room; maxSize
    // has the last word.
    const int side = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.15))));
    return std::min(side, maxSize);
}

// The tallest page of that width within the page budget, tall enough for the tallest tile.
int PageHeightFor(const std::vector<Rect>& rects, int width) {
    int tallest = 0;
    for (const Rect& r : rects) tallest = std::max(tallest, static_cast<int>(r.height) + 4);
    // A narrower page may be taller for the same number of pixels. The tallest tile overrides the
    // budget, since a lower page could not hold it.
    return std::max(tallest, TileArt::MaxPagePixels / std::max(1, width));
}

}  // namespace

// The shapes are required: a bad document, sheet or rectangle ends in an error and no partial set
// is returned. The overlay and the shadows are optional and are computed from the shapes when
// their sheets are missing or do not fit.
Result<DiffMask> TileArt::LoadMasks(const Resources& resources, int difficultyIndex) {
    using R = Result<DiffMask>;
    const std::string name = "masks_" + std::to_string(difficultyIndex);
    auto text = resources.LoadText(name);
    if (!text) return R::Error(text.error());
    auto parsed = BoundedJson::Parse(text.value());
    // Text that does not parse becomes a null document, which the object test below turns down
    // with the same message as a wrong one.
    nlohmann::json doc = parsed ? std::move(parsed).value() : nlohmann::json();
    if (!doc.is_object() || !doc.contains("sheet") || !doc["sheet"].is_string() || !doc.contains("masks") ||
        !doc["masks"].is_array())
        return R::Error(name + " is not a mask document");

    const std::string sheetName = doc["sheet"].get<std::string>();
    if (!PlainName::Is(sheetName))
        return R::Error(name + " names a sheet outside the resources: " + sheetName);
    // The shapes are kept as alpha alone: they are read (cutting, presses), never drawn as they
    // are. The raw sheet loads without decoding; the PNG is the fallback.
    Result<Picture> read = Result<Picture>::Error("no alpha sheet");
    // Any failure of the raw sheet, an unsuitable name included, leaves read an error and leads on
    // to the PNG without a message.
    if (doc.contains("alpha") && doc["alpha"].is_string()) {
        const std::string alphaName = doc["alpha"].get<std::string>();
        if (PlainName::Is(alphaName)) read = ReadAlphaSheet(resources.Dir() / alphaName);
    }
    if (!read) read = ReadPngSheet(resources.Dir() / sheetName);
    if (!read) return R::Error(read.error());
    Picture sheet = std::move(read).value();
    // The size is taken now because the sheet is moved into the texture on the next line.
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
        // Later code reads the sheet's rows through these rectangles without checking again, so
        // they must lie wholly inside.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > static_cast<float>(sheetWidth) ||
            y + h > static_cast<float>(sheetHeight))
            return R::Error(name + " holds a mask outside its sheet");
        // The document counts rows from the top; sprites from the bottom.
        set.maskes.push_back(Sprite::Create(texture, {x, static_cast<float>(sheetHeight) - y - h, w, h}));
    }

    // What the screen draws of the shapes (outline, flash) comes from a half-size sheet, and
    // every tile has a soft shadow: both made by the jigsaw tool, computed here only when the
    // resources lack them.
    std::shared_ptr<Texture> overlay;
    // The ready-made sheet must have exactly half the sides, rounded down, because the rectangles
    // below are simply halved and would otherwise point at the wrong shapes.
    if (auto half = ReadNamedSheet(resources, doc, "overlay");
        half && half.value().Width() == std::max(1, sheetWidth / 2) &&
        half.value().Height() == std::max(1, sheetHeight / 2))
        overlay = std::make_shared<Texture>(std::move(half).value());
    else
        overlay = std::make_shared<Texture>(HalfSizeWhite(texture->Pixels()));
    overlay->SetReleaseAfterUpload(true);  // drawn only; never read back
    for (const auto& mask : set.maskes) {
        // One overlay per mask, in the same order: a mask at (100, 40) of 60 × 80 uses (50, 20) of
        // 30 × 40.
        const Rect r = mask->rect;
        set.overlays.push_back(
            Sprite::Create(overlay, {r.x * 0.5f, r.y * 0.5f, r.width * 0.5f, r.height * 0.5f}));
    }
    set.shadows = ReadShadows(resources, doc, set.maskes.size());
    // The atlas numbers its sprites in the order they were added, so shadow i belongs to mask i
    // here as well.
    if (set.shadows.empty()) {
        TextureAtlas shadows(4096, 2);
        for (const auto& mask : set.maskes) shadows.Add(Shadow(*mask));
        shadows.Pack();
        for (const auto& page : shadows.Pages()) page->SetReleaseAfterUpload(true);
        for (int i = 0; i < shadows.Count(); ++i) set.shadows.push_back(shadows.GetSprite(i));
    }
    return R::Ok(std::move(set));
}

namespace {

// The size of a tile's picture: the rectangle through its mask, or the plain rectangle when the
// mask does not fit the picture (then it is cut without one).
struct TileCut {
    int width = 0, height = 0;
    bool masked = false;
};

// A masked cut takes the smaller of rectangle and mask on each side and must lie entirely within
// the picture. At x = 950, a tile 100 wide in a picture 1000 wide ends at 1050, so it falls back
// to the plain rectangle. The mask's pixels must still be in memory, and LoadMasks does not mark
// their texture for release.
TileCut SizeOf(const Picture& picture, const Rect& rect, const Sprite* mask) {
    if (mask && mask->texture) {
        const Picture& sheet = mask->texture->Pixels();
        const int w = std::min(static_cast<int>(rect.width), static_cast<int>(mask->rect.width));
        const int h = std::min(static_cast<int>(rect.height), static_cast<int>(mask->rect.height));
        const int x = static_cast<int>(rect.x);
        const int top = TopRow(picture.Height(), rect);
        if (w > 0 && h > 0 && x >= 0 && top >= 0 && x + w <= picture.Width() && top + h <= picture.Height() &&
            !sheet.Empty())
            return {w, h, true};
    }
    return {std::max(static_cast<int>(rect.width), 0), std::max(static_cast<int>(rect.height), 0), false};
}

// The plain rectangle into rows at dst (stride bytes apart); parts outside the picture stay as
// they are (clear).
void WriteCut(const Picture& picture, const Rect& rect, Byte* dst, int stride) {
    const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height),
              x = static_cast<int>(rect.x);
    const int top = TopRow(picture.Height(), rect);
    // Limits the columns to the picture. For x = -10 and w = 100, columns 0 to 89 are copied and
    // land 10 pixels into the row, since x0 - x is 10.
    const int x0 = std::clamp(x, 0, picture.Width()), x1 = std::clamp(x + w, 0, picture.Width());
    for (int row = 0; row < h && x1 > x0; ++row) {
        const int src = top + row;
        // A row above or below the picture is skipped alone; the rows after it may still be
        // inside.
        if (src < 0 || src >= picture.Height()) continue;
        std::memcpy(dst + static_cast<std::ptrdiff_t>(row) * stride + (x0 - x) * 4, picture.Row(src) + x0 * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

// The w × h part of the picture under rect with the mask's alpha, into rows at dst (the size
// SizeOf gave for a masked cut).
void WriteMasked(const Picture& picture, const Rect& rect, const Sprite& mask, bool opaque, int w, int h,
                 Byte* dstRows, int stride) {
    // Nothing is checked against the borders here: w and h must come from SizeOf with the same
    // picture, rectangle and mask.
    const Picture& sheet = mask.texture->Pixels();
    const int x = static_cast<int>(rect.x);
    const int top = TopRow(picture.Height(), rect);
    const int maskTop = TopRow(sheet.Height(), mask.rect);
    const int maskX = static_cast<int>(mask.rect.x);
    // Pixels are RGBA bytes: as a 32-bit word the alpha is the byte at offset 3 whatever the
    // machine's byte order, so the mask's alpha byte replaces the picture's.
    std::uint32_t alphaMask = 0;
    std::memset(reinterpret_cast<Byte*>(&alphaMask) + 3, 0xFF, 1);
    const std::uint32_t colourMask = ~alphaMask;
    // A sheet has one channel when it is alpha alone, as LoadMasks makes it, and is otherwise read
    // as RGBA.
    const int ch = sheet.Channels();
    for (int row = 0; row < h; ++row) {
        // The __restrict promises that the destination overlaps neither source, so a picture
        // cannot be cut into itself.
        const Byte* __restrict src = picture.Row(top + row) + x * 4;
        const Byte* __restrict m = sheet.Row(maskTop + row) + maskX * ch;
        Byte* __restrict dst = dstRows + static_cast<std::ptrdiff_t>(row) * stride;
        if (ch == 1) {
            // An alpha-only shape: the colours as they are, the alpha from the shape.
            std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
            // In an opaque picture the shape's alpha can replace the picture's outright. Otherwise
            // the two are multiplied, with 127 added for rounding: 128 and 128 give 16511 / 255 =
            // 64, and a shape value of 255 leaves the picture's alpha as it was.
            if (opaque)
                for (int j = 0; j < w; ++j) dst[j * 4 + 3] = m[j];
            else
                for (int j = 0; j < w; ++j)
                    dst[j * 4 + 3] = static_cast<Byte>((src[j * 4 + 3] * m[j] + 127) / 255);
        } else if (opaque) {
            // Picture and mask in one pass: the colour of the one, the alpha of the other, eight
            // pixels at a time.
            int j = 0;
            // memcpy loads the blocks because rows need not be aligned to 32 bytes. A row 20 wide
            // takes two blocks of eight, and the loop after this one does the remaining four
            // pixels.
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
            // The whole row is copied first, then the alpha bytes are written over with the
            // product.
            for (int j = 0; j < w * 4; ++j) dst[j] = src[j];
            for (int j = 0; j < w; ++j)
                dst[j * 4 + 3] = static_cast<Byte>((src[j * 4 + 3] * m[j * 4 + 3] + 127) / 255);
        }
    }
}

}  // namespace

// A negative side counts as zero and gives an empty picture. Where the rectangle reaches past the
// picture, the result keeps its initial pixels.
Picture TileArt::Cut(const Picture& picture, const Rect& rect) {
    Picture out(std::max(static_cast<int>(rect.width), 0), std::max(static_cast<int>(rect.height), 0));
    if (!out.Empty()) WriteCut(picture, rect, out.Data(), out.Stride());
    return out;
}

// Combines the pixels with AND, so an alpha byte stays 255 only if it was 255 in all of them; a
// single 254 clears a bit for good. The colours are combined as well but not looked at. A picture
// without pixels counts as opaque.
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
    // Folds the eight lanes into one byte. Alpha is read at offset 3 in memory, as in WriteMasked,
    // which holds for either byte order.
    for (int k = 0; k < 8; ++k) {
        std::uint32_t word = all8[k];
        all &= reinterpret_cast<const Byte*>(&word)[3];
    }
    // The last pixels, fewer than eight, are tested one at a time.
    for (; i < count; ++i) all &= p[i * 4 + 3];
    return all == 255;
}

// opaque is the caller's statement that the picture's alpha is 255 throughout. Given wrongly, it
// would make transparent parts of the picture solid inside the shape. A mask that does not fit
// gives the plain rectangle.
Picture TileArt::CutMasked(const Picture& picture, const Rect& rect, const Sprite& mask, bool opaque) {
    const TileCut size = SizeOf(picture, rect, &mask);
    if (!size.masked) return Cut(picture, rect);
    Picture out(size.width, size.height);
    WriteMasked(picture, rect, mask, opaque, size.width, size.height, out.Data(), out.Stride());
    return out;
}

// Asking for as many tiles as there are rectangles makes the single CutSome call reach the end,
// which is where the sprites are made.
TileArt::Tiles TileArt::CutAll(const Picture& picture, const std::vector<Rect>& rects,
                               const std::vector<std::shared_ptr<Sprite>>& masks, int pageSize) {
    Cutting cutting = BeginCut(picture, rects, masks, pageSize);
    CutSome(cutting, picture, rects, masks, rects.size());
    return std::move(cutting.tiles);
}

// Fixes sizes and places without copying a pixel. The picture, the rectangles and the masks are
// not kept in the result, so CutSome and CutPage must be given the same ones again.
TileArt::Cutting TileArt::BeginCut(const Picture& picture, const std::vector<Rect>& rects,
                                   const std::vector<std::shared_ptr<Sprite>>& masks, int pageSize) {
    Cutting cutting;
    const int width = FittedPageSize(rects, pageSize);
    cutting.tiles.atlas = std::make_shared<TextureAtlas>(width, 2, PageHeightFor(rects, width));
    // Decided once for the whole picture, so each masked tile can take the shorter path when it
    // applies.
    cutting.opaque = IsOpaque(picture);
    // Room first, then every tile cut straight into its place on a page: no picture per tile.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Tiles beyond the end of the mask list are cut as plain rectangles.
        const Sprite* mask = i < masks.size() ? masks[i].get() : nullptr;
        const TileCut size = SizeOf(picture, rects[i], mask);
        cutting.widths.push_back(size.width);
        cutting.heights.push_back(size.height);
        cutting.masked.push_back(size.masked ? 1 : 0);
        // Reserved once per rectangle, in order, which is what makes i the tile's number in the
        // atlas too. Pack follows once all sizes are known, and only then do the tiles have a
        // place to be written to.
        cutting.tiles.atlas->Reserve(size.width, size.height);
    }
    cutting.tiles.atlas->Pack();
    return cutting;
}

// Continues where the last call stopped and returns true once all tiles are cut. A hundred tiles
// at 30 a call take four calls, the last one doing ten.
bool TileArt::CutSome(Cutting& cutting, const Picture& picture, const std::vector<Rect>& rects,
                      const std::vector<std::shared_ptr<Sprite>>& masks, std::size_t count) {
    const std::size_t n = std::min(rects.size(), cutting.widths.size());
    const std::size_t end = std::min(n, cutting.next + count);
    for (std::size_t i = cutting.next; i < end; ++i) {
        int stride = 0;
        Byte* dst = cutting.tiles.atlas->Target(static_cast<int>(i), stride);
        // A tile without a target is left out, but its number is still used up.
        if (!dst) continue;
        // masks[i] is used without a check: the flag was set only where BeginCut found a mask that
        // fits.
        if (cutting.masked[i])
            WriteMasked(picture, rects[i], *masks[i], cutting.opaque, cutting.widths[i], cutting.heights[i],
                        dst, stride);
        else
            WriteCut(picture, rects[i], dst, stride);
    }
    cutting.next = end;
    if (end < n) return false;
    // The sprites are made when the last tile is done. The test for an empty list keeps a further
    // call from adding them a second time.
    if (cutting.tiles.sprites.empty()) {
        cutting.tiles.sprites.reserve(n);
        for (int i = 0; i < cutting.tiles.atlas->Count(); ++i)
            cutting.tiles.sprites.push_back(cutting.tiles.atlas->GetSprite(i));
    }
    return true;
}

// The atlas is only read, for the tiles' places; the pixels go into a new picture of the page's
// size. A page number out of range gives an empty picture. Sizes and mask flags come from the
// layout BeginCut made, so it must belong to this atlas.
Picture TileArt::CutPage(const TextureAtlas& atlas, int page, const Cutting& layout, const Picture& picture,
                         const std::vector<Rect>& rects, const std::vector<std::shared_ptr<Sprite>>& masks) {
    const auto& pages = atlas.Pages();
    if (page < 0 || static_cast<std::size_t>(page) >= pages.size()) return {};
    Picture out(pages[static_cast<std::size_t>(page)]->Width(),
                pages[static_cast<std::size_t>(page)]->Height());
    const std::size_t n =
        std::min({rects.size(), layout.widths.size(), static_cast<std::size_t>(atlas.Count())});
    for (std::size_t i = 0; i < n; ++i) {
        if (atlas.PageOf(static_cast<int>(i)) != page) continue;
        int stride = 0;
        // This form of Target points into the picture handed over instead of the atlas's own page.
        Byte* dst = atlas.Target(static_cast<int>(i), out, stride);
        if (!dst) continue;
        if (layout.masked[i])
            WriteMasked(picture, rects[i], *masks[i], layout.opaque, layout.widths[i], layout.heights[i], dst,
                        stride);
        else
            WriteCut(picture, rects[i], dst, stride);
    }
    return out;
}

// Returns the shape's alpha blurred on a coarser grid, with ShadowBlur added on all sides for the
// softness to run out into.
Picture TileArt::Shadow(const Sprite& mask) {
    const Picture& sheet = mask.texture->Pixels();
    const int w = static_cast<int>(mask.rect.width), h = static_cast<int>(mask.rect.height);
    const int pad = ShadowBlur, step = ShadowDownscale;
    // Rounds up, so the last part of a step still gets a pixel. With a blur of 16 and a downscale
    // of 4, a mask 100 wide would give (100 + 32 + 3) / 4 = 33.
    const int ow = (w + 2 * pad + step - 1) / step, oh = (h + 2 * pad + step - 1) / step;
    // An empty shape gives a picture of at least 1 × 1, so the atlas still has an entry for it and
    // the numbering holds.
    if (sheet.Empty() || w <= 0 || h <= 0) return Picture(std::max(ow, 1), std::max(oh, 1));
    const int maskTop = TopRow(sheet.Height(), mask.rect);
    const int maskX = static_cast<int>(mask.rect.x);

    // Sample the alpha down to the shadow's grid, then soften with two box passes each way.
    std::vector<int> a(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh), 0);
    for (int oy = 0; oy < oh; ++oy) {
        // Takes the source row in the middle of the grid cell, moved back by the margin. With the
        // same figures, cell 0 looks at row -14 and stays clear, while cell 4 looks at row 2.
        const int sy = oy * step - pad + step / 2;
        if (sy < 0 || sy >= h) continue;
        const int ch = sheet.Channels();
        // ch - 1 steps to the pixel's last channel: the only one in an alpha sheet, the alpha in
        // RGBA.
        const Byte* m = sheet.Row(maskTop + sy) + maskX * ch + ch - 1;
        for (int ox = 0; ox < ow; ++ox) {
            const int sx = ox * step - pad + step / 2;
            if (sx >= 0 && sx < w) a[static_cast<std::size_t>(oy * ow + ox)] = m[sx * ch];
        }
    }
    // The radius is in grid pixels, not source pixels: 16 / 4 / 2 = 2 averages over five. It is at
    // least 1, so some softening remains.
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
                // Divides by the full window even near the ends, where values beyond the line
                // count as zero. This lets the shadow fade towards its border.
                to[o] = sum / (2 * r + 1);
                if (k + r + 1 < n) sum += at(k + r + 1);
                if (k - r >= 0) sum -= at(k - r);
            }
        }
    };
    // The running sum still needs the old values, so the two buffers must differ. Each pass goes
    // across into tmp and down back into a, which leaves the result in a.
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

// Scales the picture to cover the whole target and crops the excess equally on both sides, with
// bilinear sampling. An empty picture or target returns the new picture as it is.
Picture TileArt::Fit(const Picture& picture, int width, int height) {
    Picture out(width, height);
    if (picture.Empty() || width <= 0 || height <= 0) return out;
    // The larger ratio wins, so neither side falls short. For 400 × 300 into 200 × 200 that is
    // 2/3: a 300 wide part is used, starting at offsetX = 50, with offsetY 0.
    const float scale = std::max(static_cast<float>(width) / static_cast<float>(picture.Width()),
                                 static_cast<float>(height) / static_cast<float>(picture.Height()));
    const float offsetX = (static_cast<float>(picture.Width()) - static_cast<float>(width) / scale) * 0.5f;
    const float offsetY = (static_cast<float>(picture.Height()) - static_cast<float>(height) / scale) * 0.5f;
    const int maxX = picture.Width() - 1, maxY = picture.Height() - 1;
    for (int y = 0; y < height; ++y) {
        // The halves make pixel centres correspond instead of corners. At twice the size, without
        // an offset, row 0 maps to -0.25 and is clamped to 0, while row 1 maps to 0.25 and takes
        // three quarters of source row 0 and one quarter of row 1.
        const float fy = std::clamp(offsetY + (static_cast<float>(y) + 0.5f) / scale - 0.5f, 0.0f,
                                    static_cast<float>(maxY));
        // At the last row y1 stays on y0, so the blend does not read below the picture.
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
                // A weighted mean of bytes stays within 0 to 255, so the rounded value fits the
                // cast.
                dst[x * 4 + c] = static_cast<Byte>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    return out;
}

// The share of the picture that Fit would keep, from the two aspect ratios. A 1600 × 900 picture
// in a square keeps 900 / 1600 = 0.5625, and equal shapes give 1. Taking the smaller quotient
// makes it the same whichever one is wider. Sizes that are not positive also give 1.
float TileArt::CropShare(int pictureWidth, int pictureHeight, int width, int height) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return 1;
    const float a = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    const float b = static_cast<float>(width) / static_cast<float>(height);
    return std::min(a / b, b / a);
}

// Crops through Fit while at least MinCropShare of the picture remains; below that it shows the
// whole picture between bands. Empty input goes to Fit as well, which handles it.
Picture TileArt::FitOrLetterbox(const Picture& picture, int width, int height) {
    if (picture.Empty() || width <= 0 || height <= 0 ||
        CropShare(picture.Width(), picture.Height(), width, height) >= MinCropShare)
        return Fit(picture, width, height);
    // The smaller ratio this time, so the whole picture fits inside. For 900 × 1600 into 1000 ×
    // 1000 it is 0.625, which makes the inner picture 563 × 1000.
    const float scale = std::min(static_cast<float>(width) / static_cast<float>(picture.Width()),
                                 static_cast<float>(height) / static_cast<float>(picture.Height()));
    // Rounding must not give a side of zero or one larger than the target, even for an extremely
    // long picture.
    const int w =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(picture.Width()) * scale)), 1, width);
    const int h =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(picture.Height()) * scale)), 1, height);
    const Picture inner = Fit(picture, w, h);
    // The bands: the picture's average colour, pulled a quarter of the way to a warm grey.
    double sum[3] = {0, 0, 0};
    // Averaged over the scaled copy, so the work depends on the target's size and not on the
    // original's. Alpha is left out, and the bands are solid.
    for (int y = 0; y < inner.Height(); ++y)
        for (int x = 0; x < inner.Width(); ++x)
            for (int c = 0; c < 3; ++c) sum[c] += inner.Row(y)[x * 4 + c];
    const double n = static_cast<double>(inner.Width()) * inner.Height();
    constexpr Byte grey[3] = {120, 112, 104};
    Byte band[4] = {0, 0, 0, 255};
    // An average red of 200 becomes 200 × 0.75 + 120 × 0.25 = 180.
    for (int c = 0; c < 3; ++c) band[c] = static_cast<Byte>(std::lround(sum[c] / n * 0.75 + grey[c] * 0.25));
    Picture out(width, height);
    // An odd remainder goes to the far side: for a width of 563 in 1000, the bands are 218 on the
    // left and 219 on the right.
    const int left = (width - w) / 2, bottom = (height - h) / 2;
    for (int y = 0; y < height; ++y) {
        Byte* dst = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const int ix = x - left, iy = y - bottom;
            // Outside the inner picture the source is the one band pixel, so the copy below serves
            // both cases.
            const Byte* src = (ix >= 0 && ix < w && iy >= 0 && iy < h) ? inner.Row(iy) + ix * 4 : band;
            for (int c = 0; c < 4; ++c) dst[x * 4 + c] = src[c];
        }
    }
    return out;
}

}  // namespace pf
