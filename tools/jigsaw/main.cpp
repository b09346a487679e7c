// Writes the jigsaw shapes of every difficulty: tile_rects_N.json, masks_N.png + masks_N.json,
// masks_N.alpha (the same sheet as raw 8-bit rows, which the game reads without decompressing),
// and board_layout.json with the board's design height.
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

    const std::string n = std::to_string(index);
    return WriteJson(dir + "/tile_rects_" + n + ".json", {{"tileRects", rects}}) &&
           pf::ImageIo::WritePng(dir + "/masks_" + n + ".png", sheet, 3) &&
           WriteAlpha(dir + "/masks_" + n + ".alpha", sheet) &&
           WriteJson(dir + "/masks_" + n + ".json", {{"sheet", "masks_" + n + ".png"},
                                                     {"alpha", "masks_" + n + ".alpha"},
                                                     {"width", sheetWidth},
                                                     {"height", sheetHeight},
                                                     {"masks", sheetRects}});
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
