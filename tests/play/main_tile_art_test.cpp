#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "platform/texture_atlas.h"
#include "play/tile_art.h"

namespace pf {
namespace {

// A picture whose pixel (x, y from the top) encodes its own place.
Picture Numbered(int w, int h) {
    // Red and green hold one byte each, so positions are unique only up to 256 pixels a side; the
    // tests that use it stay well below.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.Row(y) + x * 4;
            px[0] = static_cast<std::uint8_t>(x);
            px[1] = static_cast<std::uint8_t>(y);
            px[2] = 200;
            px[3] = 255;
        }
    return p;
}

// A mask sheet of 8 × 8 with one mask at sheet pixels (2, 1) from the top-left, 4 × 3: opaque
// but for a transparent left column and a half-transparent bottom-right pixel.
std::shared_ptr<Sprite> SmallMask() {
    Picture sheet(8, 8);
    for (int y = 1; y < 4; ++y)
        for (int x = 2; x < 6; ++x) {
            std::uint8_t* px = sheet.Row(y) + x * 4;
            px[0] = px[1] = px[2] = 255;
            px[3] = x == 2 ? 0 : 255;
        }
    // Sheet pixel (5, 3) is column 3, row 2 of the mask, its bottom-right pixel.
    sheet.Row(3)[5 * 4 + 3] = 128;
    // The rectangle's y is measured from the bottom: 8 rows less 1 above and 3 of the mask leave
    // 4.
    return Sprite::Create(std::make_shared<Texture>(std::move(sheet)), {2, 8 - 1 - 3, 4, 3});
}

TEST(TileArtCut, TheTileTakesThePictureUnderItsRectangleAndTheMasksAlpha) {
    Picture picture = Numbered(10, 10);
    ASSERT_TRUE(TileArt::IsOpaque(picture));
    // 4 × 3 from x = 5, y = 2 up from the bottom: rows 5 … 7 from the top.
    for (bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque picture" : "general picture");
        // Tile pixel (2, 1) comes from picture column 5 + 2 = 7 and row 5 + 1 = 6, which are the
        // red and green values expected below. The picture is opaque, so both values of the flag
        // must give the same tile.
        const Picture tile = TileArt::CutMasked(picture, {5, 2, 4, 3}, *SmallMask(), opaque);
        ASSERT_EQ(tile.Width(), 4);
        ASSERT_EQ(tile.Height(), 3);
        EXPECT_EQ(tile.Row(0)[3 * 4 + 3], 255);
        EXPECT_EQ(tile.Row(1)[0 * 4 + 3], 0) << "the mask's transparent column";
        EXPECT_EQ(tile.Row(2)[3 * 4 + 3], 128);
        EXPECT_EQ(tile.Row(1)[2 * 4 + 0], 7);
        EXPECT_EQ(tile.Row(1)[2 * 4 + 1], 6);
        EXPECT_EQ(tile.Row(1)[2 * 4 + 2], 200);
    }
    // A picture's own transparency multiplies with the mask's.
    picture.Row(7)[8 * 4 + 3] = 128;
    // From here on the flag has to be false, as the picture no longer meets the condition it
    // stands for.
    EXPECT_FALSE(TileArt::IsOpaque(picture));
    const Picture tile = TileArt::CutMasked(picture, {5, 2, 4, 3}, *SmallMask(), false);
    // Picture pixel (8, 7) lands on the mask's half-transparent pixel: 128 * 128 / 255 is 64. Its
    // left neighbour is opaque in both and stays 255.
    EXPECT_EQ(tile.Row(2)[3 * 4 + 3], 64);
    EXPECT_EQ(tile.Row(2)[2 * 4 + 3], 255);

    // Without a mask the left column keeps its alpha. The first pixel is picture column 5, row 10
    // - 2 - 3 = 5.
    const Picture plain = TileArt::Cut(picture, {5, 2, 4, 3});
    EXPECT_EQ(plain.Row(0)[0], 5);
    EXPECT_EQ(plain.Row(0)[1], 5);
    EXPECT_EQ(plain.Row(0)[3], 255);
}

// An opening spreads the cut over frames: however many tiles each step cuts, the pages come out
// as the cut in one go makes them, and the sprites only once the last tile is cut.
TEST(TileArtCut, ACutInStepsMakesTheSamePagesAsOneCut) {
    const Picture picture = Numbered(40, 30);
    std::vector<Rect> rects;
    std::vector<std::shared_ptr<Sprite>> masks;
    for (int i = 0; i < 9; ++i) {
        rects.push_back({4.0f * i, 3.0f + (i % 3), 4, 3});
        masks.push_back(i % 2 == 0 ? SmallMask() : nullptr);  // some tiles cut plain
    }
    const TileArt::Tiles whole = TileArt::CutAll(picture, rects, masks, 64);
    ASSERT_EQ(whole.sprites.size(), rects.size());
    for (std::size_t step : {std::size_t{1}, std::size_t{4}, std::size_t{9}, std::size_t{50}}) {
        TileArt::Cutting cutting = TileArt::BeginCut(picture, rects, masks, 64);
        std::size_t calls = 1;
        while (!TileArt::CutSome(cutting, picture, rects, masks, step)) {
            EXPECT_TRUE(cutting.tiles.sprites.empty()) << "step " << step;
            ++calls;
        }
        EXPECT_EQ(calls, std::max<std::size_t>(1, (rects.size() + step - 1) / step)) << "step " << step;
        ASSERT_EQ(cutting.tiles.sprites.size(), rects.size()) << "step " << step;
        const auto& a = whole.atlas->Pages();
        const auto& b = cutting.tiles.atlas->Pages();
        ASSERT_EQ(a.size(), b.size()) << "step " << step;
        for (std::size_t p = 0; p < a.size(); ++p) {
            const Picture& pa = a[p]->Pixels();
            const Picture& pb = b[p]->Pixels();
            ASSERT_EQ(pa.ByteSize(), pb.ByteSize());
            EXPECT_EQ(std::memcmp(pa.Data(), pb.Data(), pa.ByteSize()), 0)
                << "step " << step << " page " << p;
        }
    }
}

TEST(TileArtCut, AShadowIsASofterPaddedCopyOfTheShape) {
    auto mask = SmallMask();
    const Picture shadow = TileArt::Shadow(*mask);
    const int pad = TileArt::ShadowBlur, step = TileArt::ShadowDownscale;
    // The blur needs room on both sides, and the division rounds up so that a partly filled last
    // pixel isn't lost. With a pad of 6 and a step of 4, for example, widths 4 and 3 would both
    // give 4.
    EXPECT_EQ(shadow.Width(), (4 + 2 * pad + step - 1) / step);
    EXPECT_EQ(shadow.Height(), (3 + 2 * pad + step - 1) / step);
    EXPECT_EQ(shadow.Row(0)[3], 0) << "the padding corner stays clear";
    // The peak must lie strictly between the limits: zero would mean an empty shadow, and 255 an
    // edge that was copied without softening.
    int peak = 0;
    for (int y = 0; y < shadow.Height(); ++y)
        for (int x = 0; x < shadow.Width(); ++x) peak = std::max<int>(peak, shadow.Row(y)[x * 4 + 3]);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 255) << "softened";
}

TEST(TileArtCut, APictureOfAnotherSizeIsScaledToCoverAndCentred) {
    const Picture wide = Numbered(40, 10);
    // Covering 20 × 10 from 40 × 10 takes the larger of the scales 0.5 and 1, so nothing shrinks.
    // The 20 surplus columns are cut evenly, 10 a side, which leaves columns 10 to 29.
    const Picture fitted = TileArt::Fit(wide, 20, 10);
    ASSERT_EQ(fitted.Width(), 20);
    ASSERT_EQ(fitted.Height(), 10);
    EXPECT_EQ(fitted.Row(0)[0], 10) << "the middle half of the width is kept";
    EXPECT_EQ(fitted.Row(0)[19 * 4], 29);
}

TEST(TileArtMasks, TheBuiltInMasksLoadWithAShadowEach) {
    auto set = TileArt::LoadMasks(Resources(), 4);
    ASSERT_TRUE(set.ok()) << set.error();
    ASSERT_EQ(set.value().maskes.size(), 12u);
    EXPECT_EQ(set.value().shadows.size(), 12u);
    ASSERT_EQ(set.value().overlays.size(), 12u);
    const Sprite& mask = *set.value().maskes[5];
    const Sprite& overlay = *set.value().overlays[5];
    EXPECT_NE(overlay.texture, mask.texture) << "the full sheet is never drawn";
    // The overlay has its own half-size sheet, so its rectangle must be halved as well to frame
    // the same shape.
    EXPECT_EQ(overlay.texture->Width(), mask.texture->Width() / 2);
    EXPECT_FLOAT_EQ(overlay.rect.width, mask.rect.width / 2);
    // The first and last masks share one texture, so the masks are regions of a sheet rather than
    // pictures of their own.
    EXPECT_EQ(set.value().maskes[0]->texture, set.value().maskes[11]->texture) << "one sheet";
    // A folder without the resources gives a failed result, not an empty set.
    EXPECT_FALSE(TileArt::LoadMasks(Resources("/nonexistent"), 4).ok());
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Wide rows take the eight-pixel path; it must agree with the general one on an opaque picture.
TEST(TileArtCut, TheFastPathForOpaquePicturesAgreesWithTheGeneralOne) {
    auto set = TileArt::LoadMasks(Resources(), 0);
    ASSERT_TRUE(set.ok()) << set.error();
    Picture picture(2000, 1440);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            std::uint8_t* px = picture.Row(y) + x * 4;
            // The three channels change at different rates across and down, so a pixel taken from
            // the wrong column or row shows up even though the values wrap at 256.
            px[0] = static_cast<std::uint8_t>(x * 7);
            px[1] = static_cast<std::uint8_t>(y * 3);
            px[2] = static_cast<std::uint8_t>(x + y);
            px[3] = 255;
        }
    const Rect rect{285, 288 * 2, 370, 372};  // an inner tile's size, anywhere on the picture
    for (int i : {8, 17}) {
        const Sprite& mask = *set.value().maskes[static_cast<std::size_t>(i)];
        // Keeps the position but takes the mask's own size, so picture area and mask match pixel
        // for pixel.
        const Rect r{rect.x, rect.y, mask.rect.width, mask.rect.height};
        const Picture fast = TileArt::CutMasked(picture, r, mask, true);
        // The picture is opaque, so false is still a valid flag here; it merely selects the
        // general route.
        const Picture general = TileArt::CutMasked(picture, r, mask, false);
        // The sizes must agree before std::equal runs, as it takes the second range's length on
        // trust.
        ASSERT_EQ(fast.ByteSize(), general.ByteSize());
        EXPECT_TRUE(std::equal(fast.Data(), fast.Data() + fast.ByteSize(), general.Data())) << "mask " << i;
    }
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// The masks load from the raw alpha sheet; when that is missing or broken they come from the
// PNG, with the same shapes, and either way they keep the alpha alone.
TEST(TileArtMasks, TheRawAlphaSheetAndThePngGiveTheSameShapes) {
    namespace fs = std::filesystem;
    const fs::path from = Resources().Dir();
    const fs::path dir = fs::temp_directory_path() / ("pf_masks_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Works on a private copy of the three files, because one of them is overwritten below.
    for (const char* name : {"masks_1.json", "masks_1.png", "masks_1.alpha"})
        fs::copy_file(from / name, dir / name, fs::copy_options::overwrite_existing);
    // Loaded before the alpha sheet is spoilt; the second load then has just the PNG to fall back
    // on.
    auto raw = TileArt::LoadMasks(Resources(dir), 1);
    ASSERT_TRUE(raw.ok()) << raw.error();
    // The stream is a temporary, so the broken content is on disk before the next statement loads
    // the masks.
    std::ofstream(dir / "masks_1.alpha", std::ios::binary | std::ios::trunc) << "PFA8 broken";
    auto png = TileArt::LoadMasks(Resources(dir), 1);
    // Both sets are in memory by now, so the folder can go before the comparisons.
    fs::remove_all(dir);
    ASSERT_TRUE(png.ok()) << png.error();
    const Picture& a = raw.value().maskes[0]->texture->Pixels();
    const Picture& b = png.value().maskes[0]->texture->Pixels();
    // One channel on both sides shows that the PNG route drops the colours too, which makes the
    // byte comparison below meaningful.
    EXPECT_EQ(a.Channels(), 1);
    EXPECT_EQ(b.Channels(), 1);
    ASSERT_EQ(a.ByteSize(), b.ByteSize());
    EXPECT_EQ(std::memcmp(a.Data(), b.Data(), a.ByteSize()), 0);
    ASSERT_EQ(raw.value().maskes.size(), png.value().maskes.size());
    EXPECT_EQ(raw.value().maskes[3]->rect, png.value().maskes[3]->rect);
}

// The mask document names its sheets; a name that is not one plain file beside it is never
// read, even where such a file exists.
TEST(TileArtMasks, ASheetNamedOutsideTheResourcesIsRefused) {
    namespace fs = std::filesystem;
    const fs::path from = Resources().Dir();
    const fs::path base = fs::temp_directory_path() / ("pf_mask_names_" + std::to_string(::getpid()));
    const fs::path dir = base / "res";
    fs::create_directories(dir);
    std::ifstream in(from / "masks_1.json");
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::copy_file(from / "masks_1.png", base / "masks_1.png", fs::copy_options::overwrite_existing);
    fs::copy_file(from / "masks_1.png", dir / ".masks_1.png", fs::copy_options::overwrite_existing);
    for (const std::string sheet : {"../masks_1.png", ".masks_1.png", "masks_1.png\\..\\x"}) {
        std::string named = doc;
        const std::string key = "\"sheet\":\"masks_1.png\"";
        ASSERT_NE(named.find(key), std::string::npos);
        named.replace(named.find(key), key.size(), "\"sheet\":\"" + sheet + "\"");
        const std::string alphaKey = "\"alpha\":\"masks_1.alpha\"";
        if (named.find(alphaKey) != std::string::npos)
            named.replace(named.find(alphaKey), alphaKey.size(), "\"alpha\":\"" + sheet + "\"");
        std::ofstream(dir / "masks_1.json", std::ios::trunc) << named;
        EXPECT_FALSE(TileArt::LoadMasks(Resources(dir), 1).ok()) << sheet;
    }
    fs::remove_all(base);
}

// An alpha-only mask cuts the same tile as the white RGBA mask with that alpha.
TEST(TileArtCut, AnAlphaOnlyMaskCutsAsItsRgbaTwin) {
    auto rgba = SmallMask();
    const Picture& sheet = rgba->texture->Pixels();
    Picture alpha = Picture::Alpha(sheet.Width(), sheet.Height());
    // The target has one byte a pixel and is indexed by x alone, while the source's alpha is the
    // fourth byte of each group of four.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x) alpha.Row(y)[x] = sheet.Row(y)[x * 4 + 3];
    // Reusing the rectangle leaves the pixel format as the sole difference between the two masks.
    auto single = Sprite::Create(std::make_shared<Texture>(std::move(alpha)), rgba->rect);
    Picture picture = Numbered(10, 10);
    picture.Row(4)[4 * 4 + 3] = 100;  // one see-through pixel takes the general path
    const Rect rect{3, 2, 4, 3};
    for (bool opaque : {true, false}) {
        // The flag is the same for both cuts in a pass, so a mismatch can come only from how the
        // mask's alpha is read.
        const Picture a = TileArt::CutMasked(picture, rect, *rgba, opaque);
        const Picture b = TileArt::CutMasked(picture, rect, *single, opaque);
        ASSERT_EQ(a.ByteSize(), b.ByteSize());
        EXPECT_EQ(std::memcmp(a.Data(), b.Data(), a.ByteSize()), 0) << (opaque ? "opaque" : "general");
    }
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// The alpha of a sprite's pixel (x, y from its top-left), whether its texture is alpha alone or RGBA.
int AlphaAt(const Sprite& s, int x, int y) {
    const Picture& p = s.texture->Pixels();
    const int top = p.Height() - static_cast<int>(s.rect.y) - static_cast<int>(s.rect.height);
    const int ch = p.Channels();
    return p.Row(top + y)[(static_cast<int>(s.rect.x) + x) * ch + ch - 1];
}

// The jigsaw tool makes the shadows and the half-size drawn shapes at build time; without its
// sheets they are made from the masks at load, and the two must look the same.
TEST(TileArtMasks, TheToolsShadowsAndDrawnShapesMatchTheOnesMadeAtLoad) {
    namespace fs = std::filesystem;
    const fs::path from = Resources().Dir();
    const fs::path dir = fs::temp_directory_path() / ("pf_shadows_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {"masks_2.json", "masks_2.png", "masks_2.alpha"})
        fs::copy_file(from / name, dir / name, fs::copy_options::overwrite_existing);
    auto made = TileArt::LoadMasks(Resources(dir), 2);
    fs::remove_all(dir);
    auto built = TileArt::LoadMasks(Resources(), 2);
    ASSERT_TRUE(made.ok()) << made.error();
    ASSERT_TRUE(built.ok()) << built.error();
    ASSERT_EQ(built.value().shadows.size(), 140u);
    ASSERT_EQ(made.value().shadows.size(), 140u);
    EXPECT_EQ(built.value().shadows[0]->texture->Pixels().Channels(), 1) << "the tool's sheet is alpha alone";
    EXPECT_NE(built.value().shadows[0]->texture, made.value().shadows[0]->texture);
    struct Pair {
        const char* what;
        const std::vector<std::shared_ptr<Sprite>>& a;
        const std::vector<std::shared_ptr<Sprite>>& b;
    };
    for (const Pair& p : {Pair{"shadow", built.value().shadows, made.value().shadows},
                          Pair{"overlay", built.value().overlays, made.value().overlays}})
        for (std::size_t i : {0u, 15u, 77u, 139u}) {
            const Sprite& a = *p.a[i];
            const Sprite& b = *p.b[i];
            ASSERT_EQ(a.rect.width, b.rect.width) << p.what << " " << i;
            ASSERT_EQ(a.rect.height, b.rect.height) << p.what << " " << i;
            int differing = 0, shown = 0;
            for (int y = 0; y < static_cast<int>(a.rect.height); ++y)
                for (int x = 0; x < static_cast<int>(a.rect.width); ++x) {
                    differing += AlphaAt(a, x, y) != AlphaAt(b, x, y);
                    shown += AlphaAt(a, x, y) > 0;
                }
            EXPECT_EQ(differing, 0) << p.what << " " << i;
            EXPECT_GT(shown, 0) << p.what << " " << i;
        }
}

}  // namespace
}  // namespace pf
