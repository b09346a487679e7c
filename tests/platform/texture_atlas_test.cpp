#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/texture_atlas.h"

namespace pf {
namespace {

// Every pixel says which picture it came from and where: (index, x, y-from-bottom, 255).
Picture Labelled(int index, int w, int h) {
    Picture p(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.Row(row) + x * 4;
            px[0] = static_cast<std::uint8_t>(index);
            px[1] = static_cast<std::uint8_t>(x);
            px[2] = static_cast<std::uint8_t>(h - 1 - row);
            px[3] = 255;
        }
    return p;
}

// The texture pixel at (x, y) counted from the bottom-left.
const std::uint8_t* PixelAt(const Texture& t, int x, int y) {
    return t.Pixels().Row(t.Height() - 1 - y) + x * 4;
}

struct Size {
    int w, h;
};

void ExpectEveryPixelMapsBack(const TextureAtlas& atlas, const std::vector<Size>& sizes) {
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        auto sprite = atlas.GetSprite(i);
        ASSERT_TRUE(sprite) << i;
        ASSERT_EQ(sprite->rect.width, sizes[static_cast<std::size_t>(i)].w);
        ASSERT_EQ(sprite->rect.height, sizes[static_cast<std::size_t>(i)].h);
        for (int y = 0; y < sizes[static_cast<std::size_t>(i)].h; ++y)
            for (int x = 0; x < sizes[static_cast<std::size_t>(i)].w; ++x) {
                const std::uint8_t* px = PixelAt(*sprite->texture, static_cast<int>(sprite->rect.x) + x,
                                                 static_cast<int>(sprite->rect.y) + y);
                ASSERT_EQ(px[0], i) << "picture " << i << " at " << x << "," << y;
                ASSERT_EQ(px[1], x);
                ASSERT_EQ(px[2], y);
            }
    }
}

bool Overlap(const Sprite& a, const Sprite& b, float padding) {
    if (a.texture != b.texture) return false;
    return a.rect.x < b.rect.x + b.rect.width + padding && b.rect.x < a.rect.x + a.rect.width + padding &&
           a.rect.y < b.rect.y + b.rect.height + padding && b.rect.y < a.rect.y + a.rect.height + padding;
}

TEST(TextureAtlasTest, PacksMixedSizesWithoutOverlapAndSpritesMapBack) {
    std::vector<Size> sizes;
    for (int i = 0; i < 60; ++i) sizes.push_back({7 + (i * 37) % 40, 5 + (i * 53) % 45});
    TextureAtlas atlas(256, 2);
    for (int i = 0; i < 60; ++i)
        atlas.Add(Labelled(i, sizes[static_cast<std::size_t>(i)].w, sizes[static_cast<std::size_t>(i)].h),
                  {0.25f, 0.75f}, 50);
    atlas.Pack();
    ASSERT_EQ(atlas.Count(), 60);
    ExpectEveryPixelMapsBack(atlas, sizes);
    for (int i = 0; i < 60; ++i)
        for (int j = i + 1; j < 60; ++j)
            EXPECT_FALSE(Overlap(*atlas.GetSprite(i), *atlas.GetSprite(j), 2)) << i << " and " << j;
    EXPECT_EQ(atlas.GetSprite(5)->pivot, (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(atlas.GetSprite(5)->pixelsPerUnit, 50);
    // About 70 000 px of pictures fit on two 256 × 256 pages; one per picture would defeat it.
    EXPECT_LE(atlas.Pages().size(), 2u);
}

TEST(TextureAtlasTest, OverflowGoesToMorePagesAndPaddingStaysClear) {
    TextureAtlas atlas(64, 1);
    std::vector<Size> sizes(12, Size{30, 20});
    for (int i = 0; i < 12; ++i) atlas.Add(Labelled(i, 30, 20));
    atlas.Pack();
    // 32 × 22 cells with the padding: 2 across and 2 down, so 4 a page.
    EXPECT_EQ(atlas.Pages().size(), 3u);
    ExpectEveryPixelMapsBack(atlas, sizes);
    for (auto& page : atlas.Pages()) {
        EXPECT_LE(page->Width(), 64);
        EXPECT_LE(page->Height(), 64);
    }
    // The pixel just left of a sprite is padding: transparent.
    auto s = atlas.GetSprite(0);
    ASSERT_GE(s->rect.x, 1);
    EXPECT_EQ(PixelAt(*s->texture, static_cast<int>(s->rect.x) - 1, static_cast<int>(s->rect.y))[3], 0);
}

TEST(TextureAtlasTest, PictureLargerThanAPageGetsItsOwnAndEmptyOnesNoSprite) {
    TextureAtlas atlas(32, 2);
    atlas.Add(Labelled(0, 10, 10));
    atlas.Add(Labelled(1, 50, 12));
    atlas.Add(Picture());
    atlas.Pack();
    ExpectEveryPixelMapsBack(atlas, {{10, 10}, {50, 12}});
    EXPECT_NE(atlas.GetSprite(0)->texture, atlas.GetSprite(1)->texture);
    EXPECT_EQ(atlas.GetSprite(1)->texture->Width(), 54);
    EXPECT_FALSE(atlas.GetSprite(2));
}

TEST(TextureAtlasTest, LastPageIsTrimmedToWhatItHolds) {
    TextureAtlas atlas(1024, 0);
    for (int i = 0; i < 4; ++i) atlas.Add(Labelled(i, 100, 40));
    atlas.Pack();
    ASSERT_EQ(atlas.Pages().size(), 1u);
    EXPECT_EQ(atlas.Pages()[0]->Height(), 40);
    ExpectEveryPixelMapsBack(atlas, std::vector<Size>(4, Size{100, 40}));
}

// A page height below the width keeps each page small (an opening makes and uploads one a
// frame): shelves go on to more pages, each trimmed, and a picture taller than the cap gets a
// page of its own.
TEST(TextureAtlasTest, APageHeightCapsEveryPageButOneForAPictureTallerThanIt) {
    TextureAtlas atlas(64, 1, 24);
    std::vector<Size> sizes(8, Size{30, 20});
    for (int i = 0; i < 8; ++i) atlas.Add(Labelled(i, 30, 20));
    atlas.Add(Labelled(8, 20, 40));
    sizes.push_back({20, 40});
    atlas.Pack();
    ExpectEveryPixelMapsBack(atlas, sizes);
    // One 22-pixel shelf of two a page, and the tall one alone.
    ASSERT_EQ(atlas.Pages().size(), 5u);
    for (int i = 0; i < 8; ++i) {
        const Texture& page = *atlas.GetSprite(i)->texture;
        EXPECT_EQ(page.Width(), 64) << i;
        EXPECT_EQ(page.Height(), 22) << i;
    }
    EXPECT_EQ(atlas.GetSprite(8)->texture->Height(), 42);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Releasing is how a puzzle gives back the memory of its cut tiles and mask sheet; keeping the
// capacity would hold tens of megabytes for the whole game.
// Reserved room is written in place after packing, beside added pictures, and lands where the
// sprites say.
TEST(TextureAtlasTest, ReservedRoomIsWrittenInPlaceAndMapsBack) {
    TextureAtlas atlas(64, 2);
    const std::vector<Size> sizes{{20, 30}, {10, 12}, {25, 8}, {3, 40}};
    atlas.Add(Labelled(0, 20, 30));
    for (int i = 1; i < 4; ++i)
        atlas.Reserve(sizes[static_cast<std::size_t>(i)].w, sizes[static_cast<std::size_t>(i)].h);
    atlas.Pack();
    for (int i = 1; i < 4; ++i) {
        int stride = 0;
        std::uint8_t* dst = atlas.Target(i, stride);
        ASSERT_NE(dst, nullptr);
        const Picture label =
            Labelled(i, sizes[static_cast<std::size_t>(i)].w, sizes[static_cast<std::size_t>(i)].h);
        for (int row = 0; row < label.Height(); ++row)
            std::memcpy(dst + static_cast<std::ptrdiff_t>(row) * stride, label.Row(row),
                        static_cast<std::size_t>(label.Stride()));
    }
    ExpectEveryPixelMapsBack(atlas, sizes);
    // Around each, the padding is still clear.
    auto sprite = atlas.GetSprite(3);
    EXPECT_EQ(
        PixelAt(*sprite->texture, static_cast<int>(sprite->rect.x) - 1, static_cast<int>(sprite->rect.y))[3],
        0);
    EXPECT_EQ(PixelAt(*sprite->texture, static_cast<int>(sprite->rect.x + sprite->rect.width),
                      static_cast<int>(sprite->rect.y))[3],
              0);
}

// A new picture is clear, and a copy is a copy of the pixels, not of the memory.
TEST(PictureMemory, NewPicturesAreClearAndCopiesAreTheirOwn) {
    Picture a(300, 200);
    for (std::size_t i = 0; i < a.ByteSize(); ++i) ASSERT_EQ(a.Data()[i], 0) << i;
    a.Row(5)[7] = 42;
    Picture b = a;
    ASSERT_EQ(b.ByteSize(), a.ByteSize());
    EXPECT_NE(b.Data(), a.Data());
    EXPECT_EQ(b.Row(5)[7], 42);
    b.Row(5)[7] = 1;
    EXPECT_EQ(a.Row(5)[7], 42);
    Picture c = std::move(b);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(c.Row(5)[7], 1);
}

TEST(PictureRelease, GivesTheMemoryBack) {
    Picture p(512, 512);
    ASSERT_NE(p.Data(), nullptr);
    p.Release();
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Data(), nullptr);

    Texture t(Picture(64, 64));
    t.ReleasePixels();
    EXPECT_EQ(t.Pixels().Data(), nullptr);
    EXPECT_EQ(t.Width(), 64);  // the size stays for drawing
}

}  // namespace
}  // namespace pf
