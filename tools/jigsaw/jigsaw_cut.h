#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace pf {

// Cuts a width × height picture into rows × cols jigsaw tiles. Neighbouring tiles share the very
// same edge polylines, so the masks partition the picture exactly.
class JigsawCut {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };
    // Picture pixels, origin top-left, y down (image rows).
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The rim of every mask is estimated with this many samples per pixel; 255 / 15 = 17, so the
    // alphas of the tiles sharing a pixel add up to exactly 255.
    static constexpr int SamplesPerPixel = 15;

    JigsawCut(int rows, int cols, int width, int height, std::uint32_t seed);

    int Rows() const { return _rows; }
    int Cols() const { return _cols; }
    int Pad() const { return _pad; }
    // Tile i counts row by row from the top-left.
    Rect TileRect(int i) const;
    Image RenderMask(int i) const;  // 1 channel, TileRect(i)'s size

private:
    struct Edge {
        std::vector<Point> points;  // from the edge's first corner to its second
    };

    Edge MakeStraight(Point a, Point b) const;
    Edge MakeTabbed(Point a, Point b, class SeededRandom& random) const;
    std::vector<Point> Outline(int i) const;

    int _rows;
    int _cols;
    int _width;
    int _height;
    int _pad = 0;
    std::vector<int> _xs;       // column boundaries
    std::vector<int> _ys;       // row boundaries
    std::vector<Edge> _hEdges;  // (rows - 1) × cols, below row r, column c
    std::vector<Edge> _vEdges;  // rows × (cols - 1), right of column c, row r
};

}  // namespace pf
