// Writes the jigsaw shapes of every difficulty: tile_rects_N.json, masks_N.png + masks_N.json,
// masks_N.alpha (the same sheet as raw 8-bit rows, which the game reads without decompressing),
// masks_N_shadows.alpha (every tile's soft shadow) and masks_N_overlay.alpha (the sheet at half
// size, what the game draws of the shapes), and board_layout.json with the board's design height.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "image_io.h"
#include "jigsaw_cut.h"

namespace {

constexpr int PictureWidth = 2000;
constexpr int PictureHeight = 1440;
// tileSize = DesignHeight / rows. 1408 keeps every rectangle centre at least a fifth of a cell
// inside its band on all five grids (1440 puts the last column of 14 × 20 in the wrong band).
constexpr int DesignHeight = 1408;
constexpr int Gutter = 2;
// The game's shadow look: softened over ShadowBlur picture pixels, at 1 / ShadowDownscale size.
constexpr int ShadowBlur = 6;
constexpr int ShadowDownscale = 2;
constexpr int ShadowSheetWidth = 2048;

struct Grid {
    int rows;
    int cols;
};
// Indexed by the difficulty index.
constexpr Grid Grids[] = {{5, 7}, {7, 10}, {10, 14}, {14, 20}, {3, 4}};

// "PFA8", width and height as 32-bit little-endian numbers, then the rows, top first.
bool WriteAlpha(const std::string& path, const pf::Image& sheet) {
    std::ofstream out(path, std::ios::binary);
    out.write("PFA8", 4);
    for (const int v : {sheet.width, sheet.height})
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    out.write(reinterpret_cast<const char*>(sheet.pixels.data()),
              static_cast<std::streamsize>(sheet.pixels.size()));
    return static_cast<bool>(out);
}

// The soft shadow of a mask: its alpha sampled down, padded by ShadowBlur on every side, then two
// box passes each way.
pf::Image Shadow(const pf::Image& mask) {
    const int w = mask.width, h = mask.height, pad = ShadowBlur, step = ShadowDownscale;
    const int ow = (w + 2 * pad + step - 1) / step, oh = (h + 2 * pad + step - 1) / step;
    std::vector<int> a(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh), 0);
    for (int oy = 0; oy < oh; ++oy) {
        const int sy = oy * step - pad + step / 2;
        if (sy < 0 || sy >= h) continue;
        for (int ox = 0; ox < ow; ++ox) {
            const int sx = ox * step - pad + step / 2;
            if (sx >= 0 && sx < w) a[static_cast<std::size_t>(oy * ow + ox)] = *mask.At(sx, sy);
        }
    }
    const int r = std::max(1, pad / step / 2);
    std::vector<int> tmp(a.size());
    auto box = [&](const std::vector<int>& from, std::vector<int>& to, bool horizontal) {
        const int n = horizontal ? ow : oh, lines = horizontal ? oh : ow;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int k) {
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
    pf::Image out(ow, oh, 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        out.pixels[i] = static_cast<std::uint8_t>(std::clamp(a[i], 0, 255));
    return out;
}

// Every 2 × 2 block averaged into one pixel.
pf::Image HalfSize(const pf::Image& sheet) {
    pf::Image out(std::max(1, sheet.width / 2), std::max(1, sheet.height / 2), 1);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* a = sheet.At(0, std::min(2 * y, sheet.height - 1));
        const std::uint8_t* b = sheet.At(0, std::min(2 * y + 1, sheet.height - 1));
        for (int x = 0; x < out.width; ++x)
            *out.At(x, y) =
                static_cast<std::uint8_t>((a[x * 2] + a[x * 2 + 1] + b[x * 2] + b[x * 2 + 1] + 2) / 4);
    }
    return out;
}

// The shadows on shelves, rows top first, Gutter clear pixels apart; their places into rects.
pf::Image ShadowSheet(const std::vector<pf::Image>& shadows, nlohmann::json& rects) {
    std::vector<pf::JigsawCut::Rect> placed;
    int x = 0, y = 0, shelf = 0, width = 0;
    for (const pf::Image& s : shadows) {
        if (x > 0 && x + s.width > ShadowSheetWidth) {
            y += shelf + Gutter;
            x = 0;
            shelf = 0;
        }
        placed.push_back({x, y, s.width, s.height});
        x += s.width + Gutter;
        width = std::max(width, x - Gutter);
        shelf = std::max(shelf, s.height);
    }
    pf::Image sheet(std::max(width, 1), std::max(y + shelf, 1), 1);
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const pf::JigsawCut::Rect& p = placed[i];
        for (int row = 0; row < p.height; ++row)
            std::copy_n(shadows[i].At(0, row), p.width, sheet.At(p.x, p.y + row));
        rects.push_back({{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}});
    }
    return sheet;
}

bool WriteJson(const std::string& path, const nlohmann::json& doc) {
    std::ofstream out(path);
    out << doc.dump() << '\n';
    return static_cast<bool>(out);
}

bool WriteDifficulty(const std::string& dir, int index) {
    const Grid grid = Grids[index];
    pf::JigsawCut cut(grid.rows, grid.cols, PictureWidth, PictureHeight,
                      0x5eed0000u + static_cast<unsigned>(index));
    const int count = grid.rows * grid.cols;

    nlohmann::json rects = nlohmann::json::array();
    std::vector<pf::Image> masks;
    std::vector<pf::JigsawCut::Rect> placed;
    int sheetWidth = 0, sheetHeight = 0, x = 0, rowHeight = 0;
    for (int i = 0; i < count; ++i) {
        const pf::JigsawCut::Rect r = cut.TileRect(i);
        // The game's frame has its origin at the picture's bottom-left, y up.
        rects.push_back(
            {{"x", r.x}, {"y", PictureHeight - (r.y + r.height)}, {"width", r.width}, {"height", r.height}});
        masks.push_back(cut.RenderMask(i));
        if (i % grid.cols == 0) {
            sheetHeight += rowHeight + (i > 0 ? Gutter : 0);
            x = 0;
            rowHeight = 0;
        }
        placed.push_back({x, sheetHeight, r.width, r.height});
        x += r.width + Gutter;
        sheetWidth = std::max(sheetWidth, x - Gutter);
        rowHeight = std::max(rowHeight, r.height);
    }
    sheetHeight += rowHeight;

    pf::Image sheet(sheetWidth, sheetHeight, 1);
    nlohmann::json sheetRects = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const pf::JigsawCut::Rect& p = placed[i];
        for (int y = 0; y < p.height; ++y) std::copy_n(masks[i].At(0, y), p.width, sheet.At(p.x, p.y + y));
        sheetRects.push_back({{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}});
    }

    std::vector<pf::Image> shadows;
    shadows.reserve(masks.size());
    for (const pf::Image& m : masks) shadows.push_back(Shadow(m));
    nlohmann::json shadowRects = nlohmann::json::array();
    const pf::Image shadowSheet = ShadowSheet(shadows, shadowRects);

    const std::string n = std::to_string(index);
    return WriteJson(dir + "/tile_rects_" + n + ".json", {{"tileRects", rects}}) &&
           pf::ImageIo::WritePng(dir + "/masks_" + n + ".png", sheet, 3) &&
           WriteAlpha(dir + "/masks_" + n + ".alpha", sheet) &&
           WriteAlpha(dir + "/masks_" + n + "_shadows.alpha", shadowSheet) &&
           WriteAlpha(dir + "/masks_" + n + "_overlay.alpha", HalfSize(sheet)) &&
           WriteJson(dir + "/masks_" + n + ".json", {{"sheet", "masks_" + n + ".png"},
                                                     {"alpha", "masks_" + n + ".alpha"},
                                                     {"overlay", "masks_" + n + "_overlay.alpha"},
                                                     {"shadowSheet", "masks_" + n + "_shadows.alpha"},
                                                     {"width", sheetWidth},
                                                     {"height", sheetHeight},
                                                     {"masks", sheetRects},
                                                     {"shadows", shadowRects}});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    constexpr int Count = static_cast<int>(std::size(Grids));
    bool ok[Count] = {};
    std::vector<std::thread> workers;
    for (int i = 0; i < Count; ++i) workers.emplace_back([&, i] { ok[i] = WriteDifficulty(dir, i); });
    for (std::thread& w : workers) w.join();
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) return 1;
    return WriteJson(dir + "/board_layout.json", {{"designHeight", DesignHeight}}) ? 0 : 1;
}
