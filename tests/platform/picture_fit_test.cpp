// Pictures cut to the board's shape as the catalogue's photos are.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/picture_fit.h"

namespace pf {
namespace {

// Vertical bands of the given colours, left to right.
Picture Bands(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& colours) {
    Picture p(width, height);
    const int bands = static_cast<int>(colours.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& c = colours[static_cast<std::size_t>(x * bands / width)];
            std::uint8_t* px = p.Row(y) + x * 4;
            px[0] = c[0];
            px[1] = c[1];
            px[2] = c[2];
            px[3] = 128;  // the result is opaque whatever the source's alpha
        }
    return p;
}

bool Near(const std::uint8_t* px, std::array<std::uint8_t, 3> c, int tolerance = 4) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(px[i] - c[static_cast<std::size_t>(i)]) > tolerance) return false;
    return true;
}

constexpr std::array<std::uint8_t, 3> Red{220, 30, 30}, Green{30, 200, 40}, Blue{30, 40, 220};

TEST(PictureFit, AWidePictureLosesItsSidesEvenly) {
    // Three bands, 300 x 100, into a square: only the middle band is left.
    const Picture fitted = PictureFit::Cover(Bands(300, 100, {Red, Green, Blue}), 50, 50);
    ASSERT_EQ(fitted.Width(), 50);
    ASSERT_EQ(fitted.Height(), 50);
    for (int x : {1, 25, 48}) EXPECT_TRUE(Near(fitted.Row(25) + x * 4, Green)) << "column " << x;
    EXPECT_EQ(fitted.Row(0)[3], 255);
}

TEST(PictureFit, ATallPictureLosesTopAndBottomAndASmallOneIsEnlarged) {
    // 40 x 120 with three horizontal bands (made by turning the bands' roles): into 200 x 100,
    // the middle third is all that shows, enlarged five times.
    Picture tall(40, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 40; ++x) {
            const auto& c = y < 40 ? Red : y < 80 ? Green : Blue;
            std::uint8_t* px = tall.Row(y) + x * 4;
            px[0] = c[0];
            px[1] = c[1];
            px[2] = c[2];
            px[3] = 255;
        }
    const Picture fitted = PictureFit::Cover(tall, 200, 100);
    ASSERT_EQ(fitted.Width(), 200);
    ASSERT_EQ(fitted.Height(), 100);
    // The rows 40..80 of 120 are the middle 40: 100 rows of green, blended only at the very edges.
    for (int y : {5, 50, 94}) EXPECT_TRUE(Near(fitted.Row(y) + 100 * 4, Green, 12)) << "row " << y;
}

TEST(PictureFit, ShrinkingAveragesFineDetailInsteadOfPickingPixels) {
    // One-pixel stripes of black and white, shrunk eight times: grey everywhere, not stripes.
    Picture stripes(800, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 800; ++x) {
            std::uint8_t v = x % 2 ? 255 : 0;
            std::uint8_t* px = stripes.Row(y) + x * 4;
            px[0] = px[1] = px[2] = v;
            px[3] = 255;
        }
    const Picture fitted = PictureFit::Cover(stripes, 100, 10);
    for (int x = 0; x < 100; x += 7) EXPECT_NEAR(fitted.Row(5)[x * 4], 128, 20) << "column " << x;
}

TEST(PictureFit, NothingToFitGivesAnEmptyPicture) {
    EXPECT_TRUE(PictureFit::Cover(Picture(), 10, 10).Empty());
    EXPECT_TRUE(PictureFit::Cover(Picture(4, 4), 0, 10).Empty());
}

}  // namespace
}  // namespace pf
