// Camera pictures as cameras store them: pixels in the sensor's order and an EXIF Orientation tag
// saying how to turn them. Each case stores the upright picture turned the way that tag undoes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/picture_codec.h"

namespace pf {
namespace {

enum Colour { Red, Green, Blue, White };
constexpr std::array<std::array<std::uint8_t, 3>, 4> Rgb{
    {{230, 20, 20}, {20, 200, 20}, {20, 20, 230}, {240, 240, 240}}};

// Four quadrants of different colours: no turn or mirror of it looks like another.
Picture Quadrants(int width, int height, std::array<Colour, 4> topLeftTopRightBottomLeftBottomRight) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int q = (y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1);
            const auto& c = Rgb[topLeftTopRightBottomLeftBottomRight[static_cast<std::size_t>(q)]];
            std::uint8_t* px = p.Row(y) + x * 4;
            px[0] = c[0];
            px[1] = c[1];
            px[2] = c[2];
            px[3] = 255;
        }
    return p;
}

Colour Nearest(const std::uint8_t* px) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 4; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(px[c] - Rgb[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<Colour>(best);
}

// An APP1 segment holding a TIFF header and one IFD with the Orientation tag.
std::vector<std::uint8_t> WithOrientation(std::vector<std::uint8_t> jpeg, int orientation, bool bigEndian) {
    auto u16 = [bigEndian](std::vector<std::uint8_t>& out, int v) {
        if (bigEndian) {
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
        } else {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    };
    auto u32 = [&](std::vector<std::uint8_t>& out, int v) {
        if (bigEndian) {
            u16(out, v >> 16);
            u16(out, v & 0xffff);
        } else {
            u16(out, v & 0xffff);
            u16(out, v >> 16);
        }
    };
    std::vector<std::uint8_t> exif{'E', 'x', 'i', 'f', 0, 0};
    exif.push_back(bigEndian ? 'M' : 'I');
    exif.push_back(bigEndian ? 'M' : 'I');
    u16(exif, 42);
    u32(exif, 8);            // the first IFD follows the header
    u16(exif, 1);            // one entry
    u16(exif, 0x0112);       // Orientation
    u16(exif, 3);            // SHORT
    u32(exif, 1);            // one value
    u16(exif, orientation);  // the value, padded to four bytes
    u16(exif, 0);
    u32(exif, 0);  // no next IFD
    std::vector<std::uint8_t> segment{0xFF, 0xE1};
    const std::size_t length = exif.size() + 2;
    segment.push_back(static_cast<std::uint8_t>(length >> 8));
    segment.push_back(static_cast<std::uint8_t>(length));
    segment.insert(segment.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());  // right after the start marker
    return jpeg;
}

struct OrientationCase {
    const char* name;
    int orientation;
    bool bigEndian;
    int storedWidth, storedHeight;
    std::array<Colour, 4> stored;  // quadrants as stored: top left, top right, bottom left, bottom right
};

class JpegOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(JpegOrientation, ComesOutUpright) {
    const OrientationCase& c = GetParam();
    auto jpeg = PictureCodec::EncodeJpeg(Quadrants(c.storedWidth, c.storedHeight, c.stored), 95);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    auto decoded = PictureCodec::Decode(WithOrientation(jpeg.value(), c.orientation, c.bigEndian));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Picture& p = decoded.value();
    // Upright it is 48 x 32: red, green over blue, white.
    ASSERT_EQ(p.Width(), 48);
    ASSERT_EQ(p.Height(), 32);
    const std::array<std::pair<int, int>, 4> centres{{{12, 8}, {36, 8}, {12, 24}, {36, 24}}};
    const std::array<Colour, 4> upright{Red, Green, Blue, White};
    for (std::size_t q = 0; q < 4; ++q)
        EXPECT_EQ(Nearest(p.Row(centres[q].second) + centres[q].first * 4), upright[q]) << "quadrant " << q;
}

INSTANTIATE_TEST_SUITE_P(
    Exif, JpegOrientation,
    ::testing::Values(OrientationCase{"1_upright", 1, true, 48, 32, {Red, Green, Blue, White}},
                      OrientationCase{"2_mirrored", 2, true, 48, 32, {Green, Red, White, Blue}},
                      OrientationCase{"3_upside_down", 3, false, 48, 32, {White, Blue, Green, Red}},
                      OrientationCase{"4_mirrored_upside_down", 4, true, 48, 32, {Blue, White, Red, Green}},
                      OrientationCase{"5_transposed", 5, false, 32, 48, {Red, Blue, Green, White}},
                      OrientationCase{"6_portrait_turned_left", 6, true, 32, 48, {Green, White, Red, Blue}},
                      OrientationCase{"6_little_endian", 6, false, 32, 48, {Green, White, Red, Blue}},
                      OrientationCase{"7_transversed", 7, true, 32, 48, {White, Green, Blue, Red}},
                      OrientationCase{
                          "8_portrait_turned_right", 8, false, 32, 48, {Blue, Red, White, Green}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(JpegOrientationTag, OutOfRangeOrBrokenTagsLeaveThePictureAsStored) {
    auto jpeg = PictureCodec::EncodeJpeg(Quadrants(48, 32, {Red, Green, Blue, White}), 95).value();
    for (int bad : {0, 9, 0xFFFF}) {
        auto decoded = PictureCodec::Decode(WithOrientation(jpeg, bad, true));
        ASSERT_TRUE(decoded.ok()) << bad << ": " << decoded.error();
        EXPECT_EQ(decoded.value().Width(), 48) << bad;
        EXPECT_EQ(Nearest(decoded.value().Row(8) + 12 * 4), Red) << bad;
    }
    // An EXIF segment cut short after its header.
    auto cut = WithOrientation(jpeg, 6, true);
    cut[5] = 14;  // the segment's length now ends inside the IFD
    cut.erase(cut.begin() + 2 + 14, cut.begin() + 2 + 2 + 6 + 26);
    auto decoded = PictureCodec::Decode(cut);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().Width(), 48);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// A camera's picture reduced as it decodes, as far as it still covers the frame it is cut to.
struct CoverCase {
    const char* name;
    int orientation;
    int storedWidth, storedHeight;
    int coverWidth, coverHeight;
    int width, height;  // what comes out, upright
};

class JpegCovering : public ::testing::TestWithParam<CoverCase> {};

TEST_P(JpegCovering, IsReducedNoFurtherThanTheFrameAllows) {
    const CoverCase& c = GetParam();
    auto jpeg =
        PictureCodec::EncodeJpeg(Quadrants(c.storedWidth, c.storedHeight, {Red, Green, Blue, White}), 90);
    ASSERT_TRUE(jpeg.ok()) << jpeg.error();
    auto decoded = PictureCodec::DecodeCovering(WithOrientation(jpeg.value(), c.orientation, true),
                                                c.coverWidth, c.coverHeight);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().Width(), c.width);
    EXPECT_EQ(decoded.value().Height(), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, JpegCovering,
    ::testing::Values(CoverCase{"half_covers", 1, 800, 600, 400, 288, 400, 300},
                      CoverCase{"an_eighth_covers", 1, 1600, 1200, 200, 144, 200, 150},
                      CoverCase{"just_short_of_half_stays_whole", 1, 798, 600, 400, 288, 798, 600},
                      // Stored on its side: the turned frame is what the stored rows must cover.
                      CoverCase{"turned_portrait", 6, 1000, 400, 150, 100, 200, 500},
                      CoverCase{"smaller_than_the_frame_stays_whole", 1, 100, 80, 400, 288, 100, 80}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(JpegCovering, APngIsDecodedWholeAndBrokenBytesAreAnError) {
    auto png = PictureCodec::EncodePng(Quadrants(64, 40, {Red, Green, Blue, White}));
    ASSERT_TRUE(png.ok());
    auto decoded = PictureCodec::DecodeCovering(png.value(), 16, 10);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value().Width(), 64);
    const std::vector<std::uint8_t> broken{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 1};
    EXPECT_FALSE(PictureCodec::DecodeCovering(broken, 16, 10).ok());
}

}  // namespace
}  // namespace pf
