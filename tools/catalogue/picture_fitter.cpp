/*
 * Resamples a picture to an exact size. Cover maps each output pixel back to one or more spots in
 * the source, Bilinear adds the blended colour at each spot to a running sum, and Cover averages
 * and rounds that sum.
 */
#include "picture_fitter.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Adds to out instead of setting it, so the caller must zero it first. Clamping repeats the border
// pixels for spots just outside the picture.
void Bilinear(const Image& img, float x, float y, float out[3]) {
    x = std::clamp(x, 0.f, float(img.width - 1));
    y = std::clamp(y, 0.f, float(img.height - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, img.width - 1), y1 = std::min(y0 + 1, img.height - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    for (int c = 0; c < 3; ++c) {
        const float top = img.At(x0, y0)[c] * (1 - fx) + img.At(x1, y0)[c] * fx;
        const float bottom = img.At(x0, y1)[c] * (1 - fx) + img.At(x1, y1)[c] * fx;
        out[c] += top * (1 - fy) + bottom * fy;
    }
}

}  // namespace

Image PictureFitter::Cover(const Image& source, int width, int height) {
    // The larger ratio fills both sides. For 3000 × 2000 into 2000 × 1440 it is 0.72, which uses
    // about 2778 source columns and drops 111 on each side; taps then becomes 2.
    const float scale = std::max(float(width) / float(source.width), float(height) / float(source.height));
    const float left = (float(source.width) - float(width) / scale) * 0.5f;
    const float top = (float(source.height) - float(height) / scale) * 0.5f;
    // Shrinking averages a grid of taps per pixel so fine detail does not alias.
    const int taps = std::max(1, static_cast<int>(std::ceil(1.f / scale)));
    Image out(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum[3] = {0, 0, 0};
            for (int j = 0; j < taps; ++j)
                for (int i = 0; i < taps; ++i) {
                    // The final 0.5 turns edge-based positions into pixel-centre ones, so scale 1
                    // copies pixels exactly.
                    const float sx = left + (float(x) + (float(i) + 0.5f) / float(taps)) / scale - 0.5f;
                    const float sy = top + (float(y) + (float(j) + 0.5f) / float(taps)) / scale - 0.5f;
                    Bilinear(source, sx, sy, sum);
                }
            std::uint8_t* o = out.At(x, y);
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<std::uint8_t>(std::clamp(sum[c] / float(taps * taps) + 0.5f, 0.f, 255.f));
        }
    return out;
}

}  // namespace pf
