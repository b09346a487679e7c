#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

// A plain 8-bit raster, rows top to bottom; what the build-time tools pass around.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int c);

    std::uint8_t* At(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    bool Empty() const { return pixels.empty(); }
};

}  // namespace pf
