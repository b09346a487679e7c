/*
 * Cuts a picture into a grid of interlocking tiles and renders a coverage mask for each. The
 * constructor fixes the grid lines, shapes every inner edge from the seed and derives the padding
 * from the furthest knob. The tile methods then only read that state: Outline joins four sides
 * into a closed loop, and RenderMask fills the loop inside the box from TileRect. Each inner edge
 * is stored once and used by both neighbours, so their outlines match point for point.
 */
#include "jigsaw_cut.h"

#include <algorithm>
#include <cmath>

#include "seeded_random.h"

namespace pf {

namespace {

// The four weights sum to 1, and t = 0 and t = 1 give p0 and p3, so curves that share an end point
// join without a gap.
JigsawCut::Point Bezier(JigsawCut::Point p0, JigsawCut::Point p1, JigsawCut::Point p2, JigsawCut::Point p3,
                        double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

}  // namespace

JigsawCut::JigsawCut(int rows, int cols, int width, int height, std::uint32_t seed)
    : _rows(rows), _cols(cols), _width(width), _height(height) {
    // Each line is rounded from the whole width, so errors do not add up. For width 2000 and 7
    // columns the lines start 0, 286, 571, 857, and the last is exactly 2000.
    for (int c = 0; c <= cols; ++c) _xs.push_back(static_cast<int>(std::lround(double(c) * width / cols)));
    for (int r = 0; r <= rows; ++r) _ys.push_back(static_cast<int>(std::lround(double(r) * height / rows)));

    SeededRandom random(seed);
    // All edges draw from one generator, nine values each, so changing the order of these loops or
    // of the draws changes the cut for a given seed. The edge below tile (r, c) is stored at r *
    // cols + c.
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < cols; ++c)
            _hEdges.push_back(MakeTabbed({double(_xs[c]), double(_ys[r + 1])},
                                         {double(_xs[c + 1]), double(_ys[r + 1])}, random));
    // There are cols - 1 vertical edges per row, so the edge to the right of tile (r, c) is stored
    // at r * (cols - 1) + c.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
            _vEdges.push_back(MakeTabbed({double(_xs[c + 1]), double(_ys[r])},
                                         {double(_xs[c + 1]), double(_ys[r + 1])}, random));

    // Every inner side gets the same margin, the furthest any knob reaches, so rectangle centres
    // stay on their cell centres except on the outer ring.
    double reach = 0;
    for (const Edge& e : _hEdges)
        for (const Point& p : e.points) reach = std::max(reach, std::abs(p.y - e.points.front().y));
    for (const Edge& e : _vEdges)
        for (const Point& p : e.points) reach = std::max(reach, std::abs(p.x - e.points.front().x));
    // Rounded up with one spare pixel, so the boxes hold every knob whole.
    _pad = static_cast<int>(std::ceil(reach)) + 1;
}

JigsawCut::Edge JigsawCut::MakeStraight(Point a, Point b) const {
    return Edge{{a, b}};
}

JigsawCut::Edge JigsawCut::MakeTabbed(Point a, Point b, SeededRandom& random) const {
    // Knob height follows the shorter cell side, so horizontal and vertical edges get knobs of
    // like height even when cells are not square.
    const double scale = std::min(double(_width) / _cols, double(_height) / _rows);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    const Point along{dx / length, dy / length};
    const double flip = random.Coin() ? 1.0 : -1.0;
    // The edge direction turned by a right angle. The coin decides which of the two neighbours
    // gets the knob and which the socket.
    const Point across{-along.y * flip, along.x * flip};

    // Knob size, its slide along the edge, its lift, the neck's lean and the shoulders' wobble.
    const double t = random.Uniform(0.09, 0.11);
    const double b0 = random.Uniform(-0.04, 0.04);
    const double c0 = random.Uniform(-0.015, 0.02);
    const double d0 = random.Uniform(-0.02, 0.02);
    const double s1 = random.Uniform(-0.025, 0.025);
    const double s2 = random.Uniform(-0.025, 0.025);
    const double j1 = random.Uniform(-0.03, 0.03);
    const double j2 = random.Uniform(-0.03, 0.03);

    // (u along the edge as a fraction of its length, v across it in cell units).
    const Point shape[10] = {
        {0, 0},
        {0.22 + j1, s1},
        {0.5 + b0 + d0, -t + c0},
        {0.5 - t + b0, t + c0},
        {0.5 - 2.1 * t + b0 - d0, 3 * t + c0},
        {0.5 + 2.1 * t + b0 - d0, 3 * t + c0},
        {0.5 + t + b0, t + c0},
        {0.5 + b0 + d0, -t + c0},
        {0.78 + j2, s2},
        {1, 0},
    };
    // Maps a shape point to picture pixels. With t = 0.1 and no offsets, the middle curve has v
    // values 0.1, 0.3, 0.3, 0.1 and peaks at 0.25, so the knob rises 25 pixels when scale is 100.
    auto place = [&](Point uv) {
        return Point{a.x + along.x * uv.x * length + across.x * uv.y * scale,
                     a.y + along.y * uv.x * length + across.y * uv.y * scale};
    };

    // A scale of 100 gives 25 steps per curve, hence 76 points per edge with the start. The limits
    // keep small knobs round and large ones affordable.
    const int steps = std::clamp(static_cast<int>(scale / 4), 12, 48);
    Edge edge;
    edge.points.push_back(a);
    for (int k = 0; k < 3; ++k) {
        // Neighbouring curves share a shape point, and s starts at 1 so that this point is not
        // added twice.
        const Point p0 = shape[k * 3], p1 = shape[k * 3 + 1], p2 = shape[k * 3 + 2], p3 = shape[k * 3 + 3];
        for (int s = 1; s <= steps; ++s)
            edge.points.push_back(place(Bezier(p0, p1, p2, p3, double(s) / steps)));
    }
    edge.points.back() = b;  // exact corner, shared with the crossing edges
    return edge;
}

// Outer sides are straight and get no padding, so the box ends at the picture border there. Boxes
// of neighbouring tiles overlap.
JigsawCut::Rect JigsawCut::TileRect(int i) const {
    const int r = i / _cols, c = i % _cols;
    const int x0 = _xs[c] - (c > 0 ? _pad : 0);
    const int x1 = _xs[c + 1] + (c + 1 < _cols ? _pad : 0);
    const int y0 = _ys[r] - (r > 0 ? _pad : 0);
    const int y1 = _ys[r + 1] + (r + 1 < _rows ? _pad : 0);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<JigsawCut::Point> JigsawCut::Outline(int i) const {
    const int r = i / _cols, c = i % _cols;
    const Point tl{double(_xs[c]), double(_ys[r])}, tr{double(_xs[c + 1]), double(_ys[r])};
    const Point bl{double(_xs[c]), double(_ys[r + 1])}, br{double(_xs[c + 1]), double(_ys[r + 1])};
    std::vector<Point> out;
    // Leaves out the last point of each side, because the next side begins with the same corner.
    auto append = [&out](const std::vector<Point>& pts, bool reversed) {
        const size_t n = pts.size();
        for (size_t k = 0; k + 1 < n; ++k) out.push_back(reversed ? pts[n - 1 - k] : pts[k]);
    };
    // The sides run top, right, bottom, left. Edges are stored left to right and top to bottom, so
    // the bottom and left ones are walked backwards to keep the loop going round.
    append(r == 0 ? MakeStraight(tl, tr).points : _hEdges[(r - 1) * _cols + c].points, false);
    append(c + 1 == _cols ? MakeStraight(tr, br).points : _vEdges[r * (_cols - 1) + c].points, false);
    append(r + 1 == _rows ? MakeStraight(bl, br).points : _hEdges[r * _cols + c].points, true);
    append(c == 0 ? MakeStraight(tl, bl).points : _vEdges[r * (_cols - 1) + c - 1].points, true);
    return out;
}

Image JigsawCut::RenderMask(int i) const {
    const Rect rect = TileRect(i);
    const std::vector<Point> outline = Outline(i);
    // Segments with their lower end first, so both tiles of a shared edge compute the very same
    // crossing for every sample row.
    struct Segment {
        Point lo, hi;
    };
    std::vector<Segment> segments;
    for (size_t k = 0; k < outline.size(); ++k) {
        Point p = outline[k], q = outline[(k + 1) % outline.size()];
        // A horizontal segment cannot cross a sample row at one point, and its zero height would
        // be a divisor below.
        if (p.y == q.y) continue;
        if (p.y > q.y) std::swap(p, q);
        segments.push_back({p, q});
    }

    Image mask(rect.width, rect.height, 1);
    std::vector<double> crossings;
    for (int py = 0; py < rect.height; ++py) {
        std::uint8_t* row = mask.At(0, py);
        for (int s = 0; s < SamplesPerPixel; ++s) {
            // A rook pattern: one sample per sub-row and per sub-column of the pixel.
            const double sy = rect.y + py + (s + 0.5) / SamplesPerPixel;
            const double ox = ((s * 4) % SamplesPerPixel + 0.5) / SamplesPerPixel;
            crossings.clear();
            for (const Segment& seg : segments) {
                // The range is half-open so that a vertex between two segments counts once when
                // the outline passes through it. That keeps the number of crossings even, as the
                // pairing below needs.
                if (seg.lo.y <= sy && sy < seg.hi.y)
                    crossings.push_back(seg.lo.x +
                                        (sy - seg.lo.y) * (seg.hi.x - seg.lo.x) / (seg.hi.y - seg.lo.y));
            }
            std::sort(crossings.begin(), crossings.end());
            // Inside when an odd number of crossings lie strictly to the right of the sample.
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const double left = crossings[k], right = crossings[k + 1];
                // Thresholds in whole-picture columns: both tiles of a shared edge round alike.
                const int first = std::max(static_cast<int>(std::ceil(left - ox)) - rect.x, 0);
                // Column px is covered when left <= rect.x + px + ox < right. With left 10.2,
                // right 13.7, ox 0.5 and rect.x 8, first is 2 and last is 5, which are samples
                // 10.5 to 13.5.
                const int last = std::min(static_cast<int>(std::ceil(right - ox)) - rect.x, rect.width) - 1;
                // Each covered sample adds an equal share. The share is rounded down, so the sum
                // over all samples cannot exceed 255 and wrap.
                for (int px = first; px <= last; ++px)
                    row[px] = static_cast<std::uint8_t>(row[px] + 255 / SamplesPerPixel);
            }
        }
    }
    return mask;
}

}  // namespace pf
