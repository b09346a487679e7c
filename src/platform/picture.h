#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace pf {

// Pixels in memory: RGBA, 8 bits a channel, straight alpha, rows stored top row first; or, made
// by Alpha, the alpha channel alone (a shape that is read but never drawn as it is).
// (Rectangles over a picture are measured from its bottom-left corner, like the board.)
//
// A new picture is transparent black. Its memory comes zeroed from the system, so a large
// picture costs nothing until its rows are written (an atlas page filled tile by tile).
class Picture {
public:
    Picture() = default;
    Picture(int width, int height) : Picture(width, height, 4) {}
    // One byte a pixel: its alpha.
    static Picture Alpha(int width, int height) { return Picture(width, height, 1); }
    Picture(const Picture& other) : Picture() { *this = other; }
    Picture& operator=(const Picture& other) {
        if (this == &other) return *this;
        const std::size_t n = other.ByteSize();
        Pixels copy;
        if (n > 0) {
            copy.reset(static_cast<std::uint8_t*>(std::malloc(n)));
            if (!copy) throw std::bad_alloc();
            std::memcpy(copy.get(), other._pixels.get(), n);
        }
        _pixels = std::move(copy);
        _width = other._width;
        _height = other._height;
        _channels = other._channels;
        return *this;
    }
    Picture(Picture&& other) noexcept
        : _width(std::exchange(other._width, 0)),
          _height(std::exchange(other._height, 0)),
          _channels(other._channels),
          _pixels(std::move(other._pixels)) {}
    Picture& operator=(Picture&& other) noexcept {
        _width = std::exchange(other._width, 0);
        _height = std::exchange(other._height, 0);
        _channels = other._channels;
        _pixels = std::move(other._pixels);
        return *this;
    }

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width <= 0 || _height <= 0; }
    std::uint8_t* Data() { return _pixels.get(); }
    const std::uint8_t* Data() const { return _pixels.get(); }
    std::size_t ByteSize() const { return _pixels ? ByteSizeOf(_width, _height, _channels) : 0; }
    // 4 (RGBA) or 1 (alpha only).
    int Channels() const { return _channels; }
    int Stride() const { return _width * _channels; }

    // Row y counted from the top.
    std::uint8_t* Row(int y) { return _pixels.get() + static_cast<std::size_t>(y) * Stride(); }
    const std::uint8_t* Row(int y) const { return _pixels.get() + static_cast<std::size_t>(y) * Stride(); }

    // Frees the memory.
    void Release() {
        _pixels.reset();
        _width = _height = 0;
    }

private:
    Picture(int width, int height, int channels) : _width(width), _height(height), _channels(channels) {
        const std::size_t n = ByteSizeOf(width, height, channels);
        if (n == 0) return;
        _pixels.reset(static_cast<std::uint8_t*>(std::calloc(n, 1)));
        if (!_pixels) throw std::bad_alloc();
    }
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    using Pixels = std::unique_ptr<std::uint8_t[], Free>;
    static std::size_t ByteSizeOf(int width, int height, int channels) {
        return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                             static_cast<std::size_t>(channels)
                                       : 0;
    }

    int _width = 0;
    int _height = 0;
    int _channels = 4;
    Pixels _pixels;
};

}  // namespace pf
