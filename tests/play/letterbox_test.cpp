#include <gtest/gtest.h>

#include <cstdlib>

#include "play/tile_art.h"

namespace pf {
namespace {

// A picture whose columns run from red on the left to blue on the right: a crop loses the ends.
Picture Gradient(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.Row(y) + x * 4;
            px[0] = static_cast<std::uint8_t>(255 - x * 255 / (w - 1));
            px[1] = 60;
            px[2] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            px[3] = 255;
        }
    return p;
}

struct Shape {
    const char* name;
    int width, height;
    bool letterboxed;
};

class PictureShapes : public ::testing::TestWithParam<Shape> {};

INSTANTIATE_TEST_SUITE_P(Pictures, PictureShapes,
                         ::testing::Values(Shape{"board_shape", 500, 360, false},
                                           Shape{"four_by_three", 400, 300, false},
                                           Shape{"square", 300, 300, false},
                                           Shape{"panorama", 500, 144, true}, Shape{"tall", 150, 400, true},
                                           Shape{"portrait_3by4", 300, 400, true},
                                           Shape{"wide_16by9", 480, 270, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(PictureShapes, FarFromTheBoardsShapeTheWholePictureShows) {
    const Shape& c = GetParam();
    const Picture in = Gradient(c.width, c.height);
    const Picture out = TileArt::FitOrLetterbox(in, 200, 144);
    ASSERT_EQ(out.Width(), 200);
    ASSERT_EQ(out.Height(), 144);
    const std::uint8_t* middle = out.Row(72);
    const std::uint8_t* corner = out.Row(0);
    if (!c.letterboxed) {
        // Covered: every pixel is picture, and the same as the plain fit.
        const Picture fit = TileArt::Fit(in, 200, 144);
        for (int y : {0, 72, 143})
            for (int x : {0, 100, 199})
                for (int k = 0; k < 4; ++k) EXPECT_EQ(out.Row(y)[x * 4 + k], fit.Row(y)[x * 4 + k]);
        return;
    }
    if (c.width > c.height) {
        // Both ends of the panorama are on the board: red at the left, blue at the right.
        EXPECT_GT(middle[0], 230);
        EXPECT_GT(middle[199 * 4 + 2], 230);
        // Bands above and below, one even colour, not the picture's ends.
        EXPECT_EQ(corner[0], out.Row(143)[199 * 4]);
        EXPECT_EQ(corner[2], out.Row(143)[199 * 4 + 2]);
        EXPECT_LT(std::abs(corner[0] - corner[2]), 40) << "the bands are the muted average, not red or blue";
    } else {
        // The tall picture's full width fits between bands at the sides.
        EXPECT_EQ(middle[0], middle[199 * 4]);
        EXPECT_EQ(middle[2], middle[199 * 4 + 2]);
        EXPECT_EQ(corner[0], middle[0]);
    }
}

TEST(PictureShares, TheShareACropKeeps) {
    EXPECT_FLOAT_EQ(TileArt::CropShare(2000, 1440, 2000, 1440), 1);
    EXPECT_NEAR(TileArt::CropShare(2000, 576, 2000, 1440), 0.4f, 1e-3);
    EXPECT_NEAR(TileArt::CropShare(1440, 2000, 2000, 1440), 0.5184f, 1e-3);
}

}  // namespace
}  // namespace pf
