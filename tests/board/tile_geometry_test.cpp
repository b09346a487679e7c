// The built-in jigsaw shapes of every difficulty, checked against what the board relies on.
#include <gtest/gtest.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tile rectangles are given in pixels of a picture this size, and the cell sizes in the side test
// are derived from it.
constexpr int PictureWidth = 2000;
constexpr int PictureHeight = 1440;

// Used with two directions of y: tile rectangles count y from the bottom of the picture, mask
// rectangles from the top of the sheet.
struct Rect {
    int x, y, width, height;
};

// The index picks the numbered resource files. It does not follow the grid size: the smallest
// grid, 3x4, has index 4.
struct Grid {
    int index;
    int rows;
    int cols;
};

std::string Resource(const std::string& name) {
    return std::string(PIECEFUL_RESOURCE_DIR) + "/" + name;
}

// With exceptions switched off, malformed text or a file that cannot be opened gives a discarded
// value, which SetUp asserts against.
nlohmann::json ReadJson(const std::string& name) {
    std::ifstream in(Resource(name));
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<Rect> ReadRects(const nlohmann::json& list) {
    std::vector<Rect> out;
    for (const auto& r : list) out.push_back({r.at("x"), r.at("y"), r.at("width"), r.at("height")});
    return out;
}

// One byte per pixel, row after row from the top without padding. At does no range check, so
// callers must stay inside the image.
struct Gray {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Returns an empty 0x0 image on failure, which SetUp notices when it compares the size with the
// one stated in the sheet's JSON.
Gray ReadGray(const std::string& path) {
    png_image img{};
    // libpng's simplified API needs the version set before the first call. Reading the header then
    // fills in width and height.
    img.version = PNG_IMAGE_VERSION;
    Gray out;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
    // The format has to be chosen before the buffer is sized, since PNG_IMAGE_SIZE depends on it,
    // and it makes the final read convert to one gray byte per pixel.
    img.format = PNG_FORMAT_GRAY;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) return {};
    return out;
}

// Loads the files of one grid anew for each test. A failed assertion in SetUp keeps the test body
// from running on incomplete data.
class TileGeometry : public ::testing::TestWithParam<Grid> {
protected:
    void SetUp() override {
        const Grid g = GetParam();
        const std::string n = std::to_string(g.index);
        const nlohmann::json rects = ReadJson("tile_rects_" + n + ".json");
        const nlohmann::json sheet = ReadJson("masks_" + n + ".json");
        const nlohmann::json layout = ReadJson("board_layout.json");
        ASSERT_FALSE(rects.is_discarded());
        ASSERT_FALSE(sheet.is_discarded());
        ASSERT_FALSE(layout.is_discarded());
        tileRects = ReadRects(rects.at("tileRects"));
        maskRects = ReadRects(sheet.at("masks"));
        designHeight = layout.at("designHeight").get<double>();
        masks = ReadGray(Resource(sheet.at("sheet").get<std::string>()));
        ASSERT_EQ(masks.width, sheet.at("width").get<int>());
        ASSERT_EQ(masks.height, sheet.at("height").get<int>());
    }

    // Mask i's alpha at picture pixel (px, py), rows counted from the top of the picture.
    int AlphaAt(int i, int px, int py) const {
        const Rect& r = tileRects[i];
        // Turns the bottom-up rectangle into a top-down row: y 960 with height 480 gives 1440 -
        // 1440 = 0, the top of the picture.
        const int top = PictureHeight - (r.y + r.height);
        const int mx = px - r.x, my = py - top;
        // Outside its rectangle a tile covers nothing, so probes may fall there and read as
        // transparent.
        if (mx < 0 || my < 0 || mx >= r.width || my >= r.height) return 0;
        return masks.At(maskRects[i].x + mx, maskRects[i].y + my);
    }

    std::vector<Rect> tileRects;
    std::vector<Rect> maskRects;
    double designHeight = 0;
    Gray masks;
};

// Equal sizes matter because the other tests use one offset for both the tile rectangle and its
// mask.
TEST_P(TileGeometry, OneRectangleAndOneMaskOfTheSameSizePerTile) {
    const Grid g = GetParam();
    ASSERT_EQ(tileRects.size(), static_cast<size_t>(g.rows * g.cols));
    ASSERT_EQ(maskRects.size(), tileRects.size());
    for (size_t i = 0; i < tileRects.size(); ++i) {
        const Rect& t = tileRects[i];
        const Rect& m = maskRects[i];
        EXPECT_EQ(t.width, m.width) << "tile " << i;
        EXPECT_EQ(t.height, m.height) << "tile " << i;
        EXPECT_TRUE(t.x >= 0 && t.y >= 0 && t.x + t.width <= PictureWidth && t.y + t.height <= PictureHeight)
            << "tile " << i << " leaves the picture";
        EXPECT_TRUE(m.x >= 0 && m.y >= 0 && m.x + m.width <= masks.width && m.y + m.height <= masks.height)
            << "mask " << i << " leaves the sheet";
    }
}

TEST_P(TileGeometry, RectangleCentresLieInTheirCellBands) {
    const Grid g = GetParam();
    ASSERT_EQ(tileRects.size(), static_cast<size_t>(g.rows * g.cols));
    // Cells are square, so the height of a row also serves as the width of a column.
    const double tileSize = designHeight / g.rows;
    for (int i = 0; i < g.rows * g.cols; ++i) {
        const int col = i % g.cols;
        // Indices run from the top row while y runs from the bottom: tile 7 of the 3x4 grid has
        // column 3 and row 2 - 1 = 1.
        const int row = (g.rows - 1) - i / g.cols;  // from the bottom
        const Rect& r = tileRects[i];
        // A tab on one side only pushes the centre off the middle of the cell, so the check asks
        // for the right band and not for an exact point.
        const double cx = r.x + r.width * 0.5, cy = r.y + r.height * 0.5;
        EXPECT_EQ(std::floor(cx / tileSize), col) << "tile " << i << " centre x " << cx;
        EXPECT_EQ(std::floor(cy / tileSize), row) << "tile " << i << " centre y " << cy;
    }
}

// The alphas are estimated with 15 samples of 17 each, so the tiles sharing a pixel add up to
// exactly 255: no tolerance is needed, even on the anti-aliased rims.
TEST_P(TileGeometry, MasksCoverThePictureExactlyOnce) {
    const Grid g = GetParam();
    ASSERT_EQ(maskRects.size(), static_cast<size_t>(g.rows * g.cols));
    // The sums are int because overlapping masks can exceed 255, and a byte would wrap round and
    // hide that.
    std::vector<int> sum(static_cast<size_t>(PictureWidth) * PictureHeight, 0);
    long partial = 0;
    for (size_t i = 0; i < tileRects.size(); ++i) {
        const Rect& r = tileRects[i];
        const int top = PictureHeight - (r.y + r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const int a = masks.At(maskRects[i].x + x, maskRects[i].y + y);
                sum[static_cast<size_t>(top + y) * PictureWidth + r.x + x] += a;
                // Counts half-covered pixels, because hard-edged masks could also add up to 255
                // everywhere and would pass without this.
                partial += a > 0 && a < 255;
            }
    }
    int wrong = 0;
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            const int s = sum[static_cast<size_t>(y) * PictureWidth + x];
            // Bad pixels are all counted, but only the first five are printed, so a shifted mask
            // does not flood the output.
            if (s != 255 && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") sums to " << s;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(partial, 0) << "masks are not anti-aliased";
}

// Every inner side bulges out (a tab) or in (a blank) at its middle; outer sides stay straight.
TEST_P(TileGeometry, InnerSidesHaveATabOrABlankAndOuterSidesAreStraight) {
    const Grid g = GetParam();
    ASSERT_EQ(tileRects.size(), static_cast<size_t>(g.rows * g.cols));
    const double cw = double(PictureWidth) / g.cols, ch = double(PictureHeight) / g.rows;
    // 15 percent of the shorter cell side. For 5x7 the cell is about 285.7 by 288, so the probe is
    // 42 pixels.
    const int probe = static_cast<int>(std::min(cw, ch) * 0.15);
    for (int i = 0; i < g.rows * g.cols; ++i) {
        const int c = i % g.cols, r = i / g.cols;  // r from the top
        // Neighbours round the same product, so they agree on their common border: in the 5x7 grid
        // column 0 ends and column 1 begins at 286.
        const int left = static_cast<int>(std::lround(c * cw)),
                  right = static_cast<int>(std::lround((c + 1) * cw));
        const int top = static_cast<int>(std::lround(r * ch)),
                  bottom = static_cast<int>(std::lround((r + 1) * ch));
        const int mx = (left + right) / 2, my = (top + bottom) / 2;
        struct Side {
            bool inner;
            int outX, outY, inX, inY;  // a point just beyond the side and one just within it
            int edgeX, edgeY;          // the side's middle pixel, inside the cell
        };
        // In order: top, bottom, left, right. The right and bottom borders are exclusive, hence
        // the - 1 for their edge pixels.
        const Side sides[] = {
            {r > 0, mx, top - probe, mx, top + probe, mx, top},
            {r + 1 < g.rows, mx, bottom + probe, mx, bottom - probe, mx, bottom - 1},
            {c > 0, left - probe, my, left + probe, my, left, my},
            {c + 1 < g.cols, right + probe, my, right - probe, my, right - 1, my},
        };
        for (const Side& s : sides) {
            if (s.inner) {
                const bool tab = AlphaAt(i, s.outX, s.outY) == 255;
                const bool blank = AlphaAt(i, s.inX, s.inY) == 0;
                // Exactly one must hold. A tab is opaque beyond the side, a blank is transparent
                // within it. A straight side gives neither, so both are false and the check fails.
                EXPECT_NE(tab, blank) << "tile " << i << " side at (" << s.edgeX << ", " << s.edgeY << ")";
            } else {
                // Beyond an outer side lies no picture, so the test looks at the last pixel within
                // it, which must be fully opaque.
                EXPECT_EQ(AlphaAt(i, s.edgeX, s.edgeY), 255) << "tile " << i << " outer side";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, TileGeometry,
                         ::testing::Values(Grid{0, 5, 7}, Grid{1, 7, 10}, Grid{2, 10, 14}, Grid{3, 14, 20},
                                           Grid{4, 3, 4}),
                         [](const ::testing::TestParamInfo<Grid>& c) {
                             // Gives names such as 5x7, using only characters that GoogleTest
                             // allows in a test name.
                             return std::to_string(c.param.rows) + "x" + std::to_string(c.param.cols);
                         });

}  // namespace
