#pragma once

#include <cstdint>
#include <vector>

namespace pf {

// Pixels in memory: RGBA, 8 bits a channel, straight alpha, rows stored top row first.
// (Rectangles over a picture are measured from its bottom-left corner, like the board.)
class Picture {
public:
    Picture() = default;
    Picture(int width, int height)
        : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height * 4, 0) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width <= 0 || _height <= 0; }
    std::uint8_t* Data() { return _pixels.data(); }
    const std::uint8_t* Data() const { return _pixels.data(); }
    std::size_t ByteSize() const { return _pixels.size(); }
    int Stride() const { return _width * 4; }

    // Row y counted from the top.
    std::uint8_t* Row(int y) { return _pixels.data() + static_cast<std::size_t>(y) * Stride(); }
    const std::uint8_t* Row(int y) const { return _pixels.data() + static_cast<std::size_t>(y) * Stride(); }

    // Frees the memory (assigning an empty list would keep the capacity).
    void Release() {
        std::vector<std::uint8_t>().swap(_pixels);
        _width = _height = 0;
    }

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace pf
