/*
 * A small colour value type whose operations are constexpr and return new values, with integer
 * forms converted to floats by dividing by 255.
 */
#pragma once

#include <cstdint>

namespace pf {

// Linear 0..1 components; alpha is straight, not premultiplied.
struct Color {
    // A default colour is opaque white.
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBB or 0xRRGGBBAA when hasAlpha.
    static constexpr Color Hex(std::uint32_t v, bool hasAlpha = false) {
        // Without hasAlpha the top byte is ignored and alpha is 1: 0xFF8000 gives r = 1, g = 128 /
        // 255, b = 0.
        return hasAlpha ? Rgba8(v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255)
                        : Rgba8((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    // t is not clamped; values outside 0..1 extrapolate past x or y.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace pf
