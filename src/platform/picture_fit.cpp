/*
 * Resamples a four-channel picture to cover a target frame, cropping the overflow evenly. Cover
 * picks one scale for both axes and has Samples work out, once per axis, which source pixels each
 * tap blends. The pixel loop then pairs column and row entries, summing bilinear samples as floats
 * for one output row before averaging them to bytes.
 */
#include "platform/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pf {

namespace {

// Where one output column or row samples the source: the two neighbours and the weight of the
// second, for each of the taps.
struct Sample {
    int a, b;
    float t;
};

// Tap i of output o sits at index o * taps + i, the formula Cover reads back with. With 4 source
// pixels, 2 outputs, start 0, scale 0.5 and 2 taps, the positions are 0, 1, 2 and 3, so each
// output averages its own two pixels.
std::vector<Sample> Samples(int outSize, int sourceSize, float start, float scale, int taps) {
    std::vector<Sample> out;
    out.reserve(static_cast<std::size_t>(outSize * taps));
    for (int o = 0; o < outSize; ++o)
        for (int i = 0; i < taps; ++i) {
            float s =
                start +
                (static_cast<float>(o) + (static_cast<float>(i) + 0.5f) / static_cast<float>(taps)) / scale -
                0.5f;
            // Clamping repeats the edge pixel, keeps both indices inside the source and makes the
            // cast below a floor.
            s = std::clamp(s, 0.0f, static_cast<float>(sourceSize - 1));
            const int a = static_cast<int>(s);
            out.push_back({a, std::min(a + 1, sourceSize - 1), s - static_cast<float>(a)});
        }
    return out;
}

}  // namespace

Picture PictureFit::Cover(const Picture& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0 || source.Channels() != 4) return {};
    // The larger ratio leaves no gap on either axis. For 400x300 into 100x100 it is 1/3, not 1/4:
    // 300 source columns stay visible and left is 50.
    const float scale = std::max(static_cast<float>(width) / static_cast<float>(source.Width()),
                                 static_cast<float>(height) / static_cast<float>(source.Height()));
    const float left = (static_cast<float>(source.Width()) - static_cast<float>(width) / scale) * 0.5f;
    const float top = (static_cast<float>(source.Height()) - static_cast<float>(height) / scale) * 0.5f;
    // About one tap per source pixel covered: scale 1/3 gives 3, enlarging gives 1. The small
    // subtraction keeps a rounding error just above 3 from becoming 4 taps.
    const int taps = std::max(1, static_cast<int>(std::ceil(1.0f / scale - 0.001f)));
    const std::vector<Sample> xs = Samples(width, source.Width(), left, scale, taps);
    const std::vector<Sample> ys = Samples(height, source.Height(), top, scale, taps);
    const float norm = 1.0f / static_cast<float>(taps * taps);
    Picture out(width, height);
    std::vector<float> sum(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int j = 0; j < taps; ++j) {
            const Sample& sy = ys[static_cast<std::size_t>(y * taps + j)];
            const std::uint8_t* r0 = source.Row(sy.a);
            const std::uint8_t* r1 = source.Row(sy.b);
            for (int x = 0; x < width; ++x) {
                float* s = &sum[static_cast<std::size_t>(x) * 3];
                for (int i = 0; i < taps; ++i) {
                    const Sample& sx = xs[static_cast<std::size_t>(x * taps + i)];
                    const std::uint8_t* p00 = r0 + sx.a * 4;
                    const std::uint8_t* p01 = r0 + sx.b * 4;
                    const std::uint8_t* p10 = r1 + sx.a * 4;
                    const std::uint8_t* p11 = r1 + sx.b * 4;
                    for (int c = 0; c < 3; ++c) {
                        const float upper = static_cast<float>(p00[c]) +
                                            (static_cast<float>(p01[c]) - static_cast<float>(p00[c])) * sx.t;
                        const float lower = static_cast<float>(p10[c]) +
                                            (static_cast<float>(p11[c]) - static_cast<float>(p10[c])) * sx.t;
                        s[c] += upper + (lower - upper) * sy.t;
                    }
                }
            }
        }
        std::uint8_t* row = out.Row(y);
        for (int x = 0; x < width; ++x) {
            // The cast truncates, so adding 0.5 rounds to nearest.
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = static_cast<std::uint8_t>(
                    std::clamp(sum[static_cast<std::size_t>(x) * 3 + c] * norm + 0.5f, 0.0f, 255.0f));
            row[x * 4 + 3] = 255;
        }
    }
    return out;
}

}  // namespace pf
