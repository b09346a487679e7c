/*
 * Paints procedural pictures in one of six styles. Paint seeds one random generator, picks a
 * palette from the same seed and hands both to a style function, which fills a floating-point
 * canvas; ToImage then adds grain and converts it to 8-bit RGB. Since the generator is shared by
 * all steps, adding or moving a single draw changes everything painted after it. Colours may
 * exceed 1 while painting and are clamped only in the conversion.
 */
#include "art_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "seeded_random.h"

namespace pf {

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Takes 0xRRGGBB, so 0xff8a5c becomes 1, 138/255 = 0.541 and 92/255 = 0.361.
Rgb Hex(std::uint32_t v) {
    return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f};
}
// The weight t is not clamped here; callers keep it within 0 to 1.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
// Smooth step from 0 at e0 to 1 at e1, flat at both ends. The edges must differ, or the division
// has no meaning.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Colour ramp through evenly spaced stops.
Rgb Ramp(const std::vector<Rgb>& stops, float t) {
    // Needs at least two stops, as the size minus 2 below would wrap around otherwise.
    t = std::clamp(t, 0.f, 1.f) * float(stops.size() - 1);
    // The limit matters for t = 1: with five stops the position is 4, the index stays at 3 and the
    // mix weight of 1 yields the last stop.
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], t - float(i));
}

class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}
    // Unchecked, for loops that stay inside the canvas; Blend is the one to use for shapes that
    // may stick out.
    Rgb& At(int x, int y) { return px[static_cast<size_t>(y) * width + x]; }
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
        Rgb& d = At(x, y);
        d = Mix(d, c, std::min(a, 1.f));
    }
    // Soft disc; `rim` brightens the edge like an out-of-focus highlight.
    void Disc(float cx, float cy, float radius, Rgb c, float alpha, float softness, float rim = 0) {
        // Two pixels of margin cover the soft edge, which reaches 0.75 beyond the radius.
        const int x0 = int(cx - radius - 2), x1 = int(cx + radius + 2);
        const int y0 = int(cy - radius - 2), y1 = int(cy + radius + 2);
        for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Full strength up to radius - softness, fading to nothing just outside the
                // radius. The half pixels above measure from the pixel's centre.
                const float a = 1 - Smooth(radius - softness, radius + 0.75f, d);
                const float edge = rim * Smooth(radius * 0.7f, radius, d);
                // The rim both whitens the colour and raises the opacity, which may pass 1 here;
                // Blend caps it.
                Blend(x, y, Mix(c, Hex(0xffffff), edge * 0.5f), a * alpha * (1 + edge));
            }
    }
    Image ToImage(SeededRandom& grain) const {
        Image out(width, height, 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb& c = px[static_cast<size_t>(y) * width + x];
                // A touch of grain hides banding in the smooth gradients after JPEG.
                const float n = float(grain.Unit() - 0.5) * (2.f / 255.f);
                // One grain value serves all three channels, so it shifts brightness and not hue,
                // by at most about one 8-bit step. Adding 0.5 after scaling rounds to the nearest
                // level.
                std::uint8_t* o = out.At(x, y);
                o[0] = static_cast<std::uint8_t>(std::clamp(c.r + n, 0.f, 1.f) * 255.f + 0.5f);
                o[1] = static_cast<std::uint8_t>(std::clamp(c.g + n, 0.f, 1.f) * 255.f + 0.5f);
                o[2] = static_cast<std::uint8_t>(std::clamp(c.b + n, 0.f, 1.f) * 255.f + 0.5f);
            }
        return out;
    }
    int width, height;
    std::vector<Rgb> px;
};

// 1-D fractal value noise.
class Ridge {
public:
    // Takes 256 draws from the generator, so each ridge made in turn gets its own shape.
    Ridge(SeededRandom& random, int octaves) : _octaves(octaves) {
        for (float& v : _values) v = float(random.Unit());
    }
    float At(float x) const {
        float sum = 0, amp = 0.5f, freq = 1;
        for (int o = 0; o < _octaves; ++o) {
            // The shift of 17.3 per octave and the uneven factor 2.03 keep the octaves' grid
            // points from lining up. The weights 0.5, 0.25 and so on add up to less than 1, which
            // bounds the sum.
            sum += amp * Value(x * freq + float(o) * 17.3f);
            amp *= 0.5f;
            freq *= 2.03f;
        }
        return sum;
    }

private:
    float Value(float x) const {
        const float f = std::floor(x);
        const int i = static_cast<int>(f);
        const float t = x - f, s = t * t * (3 - 2 * t);
        // The mask wraps the index into the table, also for negative positions, so the noise
        // repeats after 256 units.
        const float a = _values[static_cast<size_t>(i) & 255], b = _values[static_cast<size_t>(i + 1) & 255];
        return a + (b - a) * s;
    }
    std::array<float, 256> _values{};
    int _octaves;
};

// Colours of one landscape; the sun colour also paints the stars, and the sky's bottom colour
// serves as haze and cloud tint.
struct LandscapeLook {
    const char* name;
    std::uint32_t skyTop, skyBottom, sun;
    std::array<std::uint32_t, 5> layers;  // far to near
    bool stars;
};

constexpr LandscapeLook Looks[] = {
    {"dawn", 0x6a8fd8, 0xffc9a0, 0xfff2c4, {0xb7a6d6, 0x9384c2, 0x6e63a8, 0x4b4787, 0x2c2c5c}, false},
    {"dusk", 0x2b2d6e, 0xff8a5c, 0xffe08a, {0xc0607a, 0x8f4a78, 0x613a6e, 0x3c2a58, 0x1e1838}, false},
    {"night", 0x0b1634, 0x3b4f8c, 0xf4f1d8, {0x2e4a7a, 0x24406a, 0x1b3256, 0x132642, 0x0b1830}, true},
    {"autumn", 0x8cc4e8, 0xfde3b0, 0xfff6d8, {0xc9a27a, 0xd98a4e, 0xc2622f, 0x8f3f22, 0x4e2616}, false},
    {"mint", 0x9fd8e8, 0xeafbe8, 0xffffff, {0x9fd3b8, 0x6fbf9a, 0x44a07c, 0x2b7d60, 0x175442}, false},
    {"desert", 0xf0a868, 0xffe3b8, 0xfff4d6, {0xe8b07c, 0xd88f5a, 0xc06f42, 0x9a5230, 0x6a361e}, false},
};

// Paints from back to front: sky, stars, sun, clouds, then five ridges, each covering what lies
// behind it.
void Landscape(Canvas& cv, const LandscapeLook& look, SeededRandom& random) {
    const float w = float(cv.width), h = float(cv.height);
    const Rgb top = Hex(look.skyTop), bottom = Hex(look.skyBottom), sun = Hex(look.sun);
    const float sunX = float(random.Uniform(0.2, 0.8)) * w, sunY = float(random.Uniform(0.22, 0.38)) * h;
    for (int y = 0; y < cv.height; ++y)
        for (int x = 0; x < cv.width; ++x) {
            // The sky reaches its bottom colour at 70% of the height and keeps it below. The power
            // 1.3 holds the top colour a little longer: halfway there the weight is 0.41 instead
            // of 0.5.
            Rgb c =
                Mix(top, bottom,
                    std::pow(float(y) / (h * 0.7f), 1.3f) > 1 ? 1.f : std::pow(float(y) / (h * 0.7f), 1.3f));
            // Measured in picture heights, so the glow scales with the picture: 0.55 at the sun,
            // about 0.2 at a fifth of the height away.
            const float d = std::hypot(float(x) - sunX, float(y) - sunY) / h;
            c = Mix(c, sun, 0.55f * std::exp(-d * 5.f));
            cv.At(x, y) = c;
        }
    if (look.stars)
        for (int i = 0; i < 900; ++i)
            cv.Disc(float(random.Unit()) * w, float(random.Unit()) * h * 0.6f,
                    float(random.Uniform(0.6, 2.2)), sun, float(random.Uniform(0.4, 1.0)), 1.2f);
    cv.Disc(sunX, sunY, h * 0.07f, sun, 0.95f, 3.f);
    // Soft clouds: clusters of discs.
    for (int c = 0; c < 7; ++c) {
        const float cx = float(random.Unit()) * w, cy = float(random.Uniform(0.08, 0.4)) * h;
        for (int k = 0; k < 9; ++k)
            cv.Disc(cx + float(random.Uniform(-140, 140)), cy + float(random.Uniform(-20, 20)),
                    float(random.Uniform(30, 70)), Mix(Hex(0xffffff), bottom, 0.3f), 0.35f, 30.f);
    }
    // From far to near the base line drops from 0.36 to 0.84 of the height, while the relief
    // shrinks from 0.34 to 0.14.
    for (int layer = 0; layer < 5; ++layer) {
        Ridge ridge(random, 6);
        const float base = h * (0.36f + 0.12f * float(layer)) + float(random.Uniform(-0.03, 0.03)) * h;
        const float amp = h * (0.34f - 0.05f * float(layer));
        const float freq = 2.2f + 0.9f * float(layer);
        const Rgb colour = Hex(look.layers[layer]);
        // The farthest layer takes a quarter of the sky's bottom colour, the nearest none.
        const Rgb haze = Mix(colour, bottom, 0.25f * float(4 - layer) / 4.f);
        for (int x = 0; x < cv.width; ++x) {
            // Noise above 0.35 lifts the ridge over its base line and noise below it sinks under,
            // since y grows downwards.
            const float ridgeY = base - amp * (ridge.At(float(x) / w * freq) - 0.35f);
            for (int y = std::max(0, int(ridgeY) - 1); y < cv.height; ++y) {
                // Smooths the crest: for a ridge at 100.3, row 99 gets 0, row 100 gets 0.7 and row
                // 101 is fully covered.
                const float cover = std::clamp(float(y) + 1.f - ridgeY, 0.f, 1.f);
                const float depth = std::clamp((float(y) - ridgeY) / (h * 0.35f), 0.f, 1.f);
                // Lit ridges on the sun's side, darker toward the foot of each layer.
                const float side = std::clamp(1.f - std::abs(float(x) - sunX) / w, 0.f, 1.f);
                Rgb c = Mix(Mix(haze, sun, 0.18f * side * (1 - depth)), Scale(colour, 0.8f), depth);
                cv.Blend(x, y, c, cover);
            }
        }
        // Trees on the two nearest ridges give the foreground something to solve.
        if (layer >= 3) {
            // 60 trees on the fourth layer and 100 on the nearest.
            const int trees = 60 + 40 * (layer - 3);
            for (int t = 0; t < trees; ++t) {
                const float tx = float(random.Unit()) * w;
                // The foot stands 4 to 60 pixels below the crest at this x, so trees are rooted in
                // the hill. The ridge formula must stay the same as the one above.
                const float ty =
                    base - amp * (ridge.At(tx / w * freq) - 0.35f) + float(random.Uniform(4, 60));
                const float th = float(random.Uniform(40, 110)) * (layer == 4 ? 1.4f : 1.f);
                const Rgb tc = Scale(colour, float(random.Uniform(0.55, 0.8)));
                for (int y = int(ty - th); y < int(ty); ++y) {
                    // Half the tree's width in this row, growing from 0 at the tip to 0.28 of its
                    // height at the foot.
                    const float half = th * 0.28f * (float(y) - (ty - th)) / th;
                    for (int x = int(tx - half - 1); x <= int(tx + half + 1); ++x)
                        cv.Blend(x, y, tc,
                                 std::clamp(half + 0.5f - std::abs(float(x) + 0.5f - tx), 0.f, 1.f));
                }
            }
        }
    }
}

// Each palette needs five colours, because Truchet reads entries 0 to 4 directly.
const std::vector<std::vector<Rgb>>& Palettes() {
    static const std::vector<std::vector<Rgb>> p = {
        {Hex(0x264653), Hex(0x2a9d8f), Hex(0xe9c46a), Hex(0xf4a261), Hex(0xe76f51)},
        {Hex(0x3d1a6e), Hex(0x8e3b9e), Hex(0xe05297), Hex(0xff9a76), Hex(0xffd56b)},
        {Hex(0x0b3c5d), Hex(0x328cc1), Hex(0x8fd3e8), Hex(0xf6e7b4), Hex(0xd9b310)},
        {Hex(0x1b4332), Hex(0x40916c), Hex(0x95d5b2), Hex(0xf1faee), Hex(0xf6bd60)},
        {Hex(0x5f0f40), Hex(0x9a031e), Hex(0xfb8b24), Hex(0xe36414), Hex(0x0f4c5c)},
    };
    return p;
}

// Lays translucent discs over a darkened diagonal gradient. The first 60 are larger and lie
// beneath the rest; disc colours leave out entry 0.
void Bokeh(Canvas& cv, const std::vector<Rgb>& pal, SeededRandom& random) {
    const float w = float(cv.width), h = float(cv.height);
    for (int y = 0; y < cv.height; ++y)
        for (int x = 0; x < cv.width; ++x)
            cv.At(x, y) = Scale(Mix(pal[0], pal[1], (float(x) / w + float(y) / h) * 0.5f), 0.55f);
    for (int i = 0; i < 320; ++i) {
        const float r = float(random.Uniform(12, 120)) * (i < 60 ? 1.6f : 1.f);
        cv.Disc(float(random.Unit()) * w, float(random.Unit()) * h, r,
                pal[1 + random.Below(int(pal.size()) - 1)], float(random.Uniform(0.18, 0.5)), r * 0.12f + 1.f,
                0.6f);
    }
}

void LowPoly(Canvas& cv, const std::vector<Rgb>& pal, SeededRandom& random) {
    const int gx = 26, gy = 19;
    // 26 points span 25 cells, so a width of 2000 gives cells of 80 pixels.
    const float sx = float(cv.width) / (gx - 1), sy = float(cv.height) / (gy - 1);
    std::vector<float> px(gx * gy), py(gx * gy);
    for (int j = 0; j < gy; ++j)
        for (int i = 0; i < gx; ++i) {
            // Border points stay on their edge, so the mesh still fills the picture. Elsewhere a
            // shift under half a cell keeps neighbours in a row from changing places.
            const bool edgeX = i == 0 || i == gx - 1, edgeY = j == 0 || j == gy - 1;
            px[j * gx + i] = float(i) * sx + (edgeX ? 0.f : float(random.Uniform(-0.4, 0.4)) * sx);
            py[j * gx + i] = float(j) * sy + (edgeY ? 0.f : float(random.Uniform(-0.4, 0.4)) * sy);
        }
    // Fills one triangle with a flat colour taken from the ramp at its centre, slightly varied. A
    // pixel is inside when its three barycentric weights are not negative.
    auto tri = [&](int a, int b, int c) {
        const float cx = (px[a] + px[b] + px[c]) / 3, cy = (py[a] + py[b] + py[c]) / 3;
        const float t = 0.6f * cx / float(cv.width) + 0.4f * (1 - cy / float(cv.height));
        const Rgb col =
            Scale(Ramp(pal, t + float(random.Uniform(-0.06, 0.06))), float(random.Uniform(0.85, 1.1)));
        const int x0 = int(std::min({px[a], px[b], px[c]})), x1 = int(std::max({px[a], px[b], px[c]})) + 1;
        const int y0 = int(std::min({py[a], py[b], py[c]})), y1 = int(std::max({py[a], py[b], py[c]})) + 1;
        // The sign depends on the corner order but cancels in the divisions below, so either order
        // works.
        const float det = (py[b] - py[c]) * (px[a] - px[c]) + (px[c] - px[b]) * (py[a] - py[c]);
        for (int y = std::max(y0, 0); y <= std::min(y1, cv.height - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, cv.width - 1); ++x) {
                const float X = float(x) + 0.5f, Y = float(y) + 0.5f;
                const float l1 = ((py[b] - py[c]) * (X - px[c]) + (px[c] - px[b]) * (Y - py[c])) / det;
                const float l2 = ((py[c] - py[a]) * (X - px[c]) + (px[a] - px[c]) * (Y - py[c])) / det;
                const float l3 = 1 - l1 - l2;
                // The small tolerance lets neighbours overlap slightly, so no unpainted pixels
                // remain along shared edges; the later triangle wins there.
                if (l1 >= -0.002f && l2 >= -0.002f && l3 >= -0.002f) cv.At(x, y) = col;
            }
    };
    for (int j = 0; j + 1 < gy; ++j)
        for (int i = 0; i + 1 < gx; ++i) {
            const int a = j * gx + i, b = a + 1, c = a + gx, d = c + 1;
            // The cell's diagonal alternates like a chessboard, which avoids a visible slant
            // through the whole mesh.
            if ((i + j) % 2) {
                tri(a, b, d);
                tri(a, d, c);
            } else {
                tri(a, b, c);
                tri(b, d, c);
            }
        }
}

// Colours each pixel by its nearest of 260 random points and draws dark lines where two points are
// almost equally near.
void Glass(Canvas& cv, const std::vector<Rgb>& pal, SeededRandom& random) {
    const int n = 260;
    std::vector<float> sx(n), sy(n);
    std::vector<Rgb> col(n);
    for (int i = 0; i < n; ++i) {
        sx[i] = float(random.Unit()) * float(cv.width);
        sy[i] = float(random.Unit()) * float(cv.height);
        col[i] = Scale(pal[random.Below(int(pal.size()))], float(random.Uniform(0.85, 1.15)));
    }
    const Rgb lead = Hex(0x231a14);
    for (int y = 0; y < cv.height; ++y)
        for (int x = 0; x < cv.width; ++x) {
            float d1 = 1e30f, d2 = 1e30f;
            int best = 0;
            for (int i = 0; i < n; ++i) {
                const float dx = float(x) - sx[i], dy = float(y) - sy[i];
                // Squared distances are enough for comparing and save a root for each of the
                // points.
                const float d = dx * dx + dy * dy;
                if (d < d1) {
                    // The former nearest point becomes the second nearest; skipping this would
                    // misplace the lines.
                    d2 = d1;
                    d1 = d;
                    best = i;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            // Half the difference of the two distances is 0 on the border between cells and grows
            // away from it. Up to 2.5 the pixel is pure lead, from 4 on pure glass.
            const float gap = (std::sqrt(d2) - std::sqrt(d1)) * 0.5f;
            // Brightness falls from 1.15 at the point to 0.8 at 120 pixels and beyond.
            const float glow = 1.15f - 0.35f * std::min(std::sqrt(d1) / 120.f, 1.f);
            cv.At(x, y) = Mix(lead, Scale(col[best], glow), Smooth(2.5f, 4.f, gap));
        }
}

void Truchet(Canvas& cv, const std::vector<Rgb>& pal, SeededRandom& random) {
    const int cell = 100;
    // The extra cell covers a remainder: a width of 2050 needs 21 columns.
    const int cols = cv.width / cell + 1, rows = cv.height / cell + 1;
    std::vector<int> flip(static_cast<size_t>(cols) * rows);
    for (int& f : flip) f = random.Below(2);
    for (int y = 0; y < cv.height; ++y)
        for (int x = 0; x < cv.width; ++x) {
            const int cx = x / cell, cy = y / cell;
            float u = float(x % cell) + 0.5f, v = float(y % cell) + 0.5f;
            // Mirroring the tile moves its arcs to the other pair of corners.
            if (flip[static_cast<size_t>(cy) * cols + cx]) u = float(cell) - u;
            const float r = float(cell) / 2;
            // Distance to the nearer of two arcs around opposite corners. Their radius is half a
            // cell, so they meet the tile's sides at the middle and join the neighbours' arcs
            // whichever way those are flipped.
            const float d =
                std::min(std::abs(std::hypot(u, v) - r), std::abs(std::hypot(u - cell, v - cell) - r));
            const float t = (float(x) / float(cv.width) + float(y) / float(cv.height)) * 0.5f;
            const Rgb back = Mix(pal[0], pal[1], ((cx + cy) % 2) ? 0.25f : 0.f);
            const Rgb band = Ramp({pal[2], pal[3], pal[4]}, t);
            // The band reaches about 16 pixels to each side of the arc, with a brighter core of
            // about 5.
            Rgb c = Mix(back, band, 1 - Smooth(15.f, 17.f, d));
            c = Mix(c, Scale(band, 1.25f), 1 - Smooth(4.f, 6.f, d));
            cv.At(x, y) = c;
        }
}

void Ripples(Canvas& cv, const std::vector<Rgb>& pal, SeededRandom& random) {
    float ox[4], oy[4], k[4];
    for (int i = 0; i < 4; ++i) {
        ox[i] = float(random.Unit()) * float(cv.width);
        oy[i] = float(random.Unit()) * float(cv.height);
        k[i] = float(random.Uniform(0.012, 0.03));
    }
    for (int y = 0; y < cv.height; ++y)
        for (int x = 0; x < cv.width; ++x) {
            float s = 0;
            for (int i = 0; i < 4; ++i) s += std::sin(std::hypot(float(x) - ox[i], float(y) - oy[i]) * k[i]);
            // Four sines sum to between -4 and 4, so t stays within 0 and 1; a sum of 2 gives
            // 0.75.
            const float t = 0.5f + s / 8.f;
            // A second, faster wave over t adds fine contour lines, varying the brightness between
            // 0.8 and 1.05.
            const float bands = 0.5f + 0.5f * std::sin(t * 40.f);
            cv.At(x, y) = Scale(Ramp(pal, t), 0.8f + 0.25f * bands);
        }
}

}  // namespace

Image ArtPainter::Paint(const std::string& style, const std::string& variant, std::uint32_t seed, int width,
                        int height) {
    SeededRandom random(seed);
    Canvas cv(width, height);
    const auto& pals = Palettes();
    // The remainder keeps any seed within the palette list. Landscapes bring their own colours and
    // ignore it.
    const auto& pal = pals[seed % pals.size()];
    if (style == "landscape") {
        // An unknown variant keeps the first look, dawn.
        const LandscapeLook* look = &Looks[0];
        for (const LandscapeLook& l : Looks)
            if (variant == l.name) look = &l;
        Landscape(cv, *look, random);
    } else if (style == "bokeh") {
        Bokeh(cv, pal, random);
    } else if (style == "lowpoly") {
        LowPoly(cv, pal, random);
    } else if (style == "glass") {
        Glass(cv, pal, random);
    } else if (style == "truchet") {
        Truchet(cv, pal, random);
    } else if (style == "ripples") {
        Ripples(cv, pal, random);
    } else {
        // An unknown style returns a default Image, without painting anything.
        return {};
    }
    return cv.ToImage(random);
}

}  // namespace pf
