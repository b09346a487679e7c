/*
 * Draws the shape pixel by pixel, taking opacity from each pixel's distance to an inner rectangle
 * inset by the radius, and can wrap the picture in a nine-slice sprite.
 */
#include "platform/ui/rounded_rect_picture.h"

#include <algorithm>
#include <cmath>

namespace pf {

Picture MakeRoundedRectPicture(int width, int height, float radius, Color color) {
    Picture picture(width, height);
    // A radius of 30 on a 40 by 20 picture becomes 10, so opposite corners cannot overlap.
    radius = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            // Distance from the inner rectangle, sampled at the pixel centre.
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Zero between the corner columns. With width 20 and radius 4, the first and last
            // pixel centres both give 3.5.
            float dx = std::max({radius - px, px - (static_cast<float>(width) - radius), 0.0f});
            float dy = std::max({radius - py, py - (static_cast<float>(height) - radius), 0.0f});
            // Opacity fades over one pixel around the radius: for radius 4, distance 3.5 gives 1,
            // 4 gives 0.5 and 4.5 gives 0. Radius 0 needs its own case, as the formula would make
            // every pixel half transparent.
            float coverage =
                radius > 0 ? std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f) : 1.0f;
            row[x * 4 + 0] = channel(color.r);
            row[x * 4 + 1] = channel(color.g);
            row[x * 4 + 2] = channel(color.b);
            row[x * 4 + 3] = channel(color.a * coverage);
        }
    }
    return picture;
}

std::shared_ptr<Sprite> MakeRoundedRectSprite(int width, int height, float radius, Color color) {
    auto texture = std::make_shared<Texture>(MakeRoundedRectPicture(width, height, radius, color));
    // Rounded up so that a 7.5-pixel curve lies wholly inside an 8-pixel border and is not
    // stretched.
    float b = std::ceil(radius);
    return Sprite::Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                          {0.5f, 0.5f}, 100, SpriteBorder{b, b, b, b});
}

}  // namespace pf
