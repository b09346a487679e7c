/*
 * Measures captured pixels so that tests can tell whether a region changed or has anything drawn
 * in it. Both measures clip their box first, which keeps the row pointers inside the picture.
 */
#include "e2e/shot.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "platform/picture_codec.h"

namespace pf::e2e {

Box Shot::Clip(Box box) const {
    // Clamps both corners rather than the size: in a picture 100 wide, x -10 with width 30 becomes
    // x 0 with width 20. A box wholly outside ends up with no area.
    const int x0 = std::clamp(box.x, 0, Width()), y0 = std::clamp(box.y, 0, Height());
    const int x1 = std::clamp(box.x + box.width, 0, Width()),
              y1 = std::clamp(box.y + box.height, 0, Height());
    return {x0, y0, x1 - x0, y1 - y0};
}

double Shot::Changed(const Shot& other, Box box) const {
    if (Width() != other.Width() || Height() != other.Height()) return 1;
    box = Clip(box);
    // An empty box counts as unchanged, which also avoids dividing by zero below.
    if (box.width <= 0 || box.height <= 0) return 0;
    long changed = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint8_t* a = _picture.Row(y) + box.x * 4;
        const std::uint8_t* b = other._picture.Row(y) + box.x * 4;
        for (int x = 0; x < box.width; ++x, a += 4, b += 4)
            if (std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24)
                ++changed;
    }
    return static_cast<double>(changed) / (static_cast<double>(box.width) * box.height);
}

int Shot::Colours(Box box) const {
    box = Clip(box);
    // Each colour is packed into 12 bits, four per channel: (200, 100, 50) becomes 0xC63. An empty
    // box gives 0.
    std::set<int> seen;
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint8_t* p = _picture.Row(y) + box.x * 4;
        for (int x = 0; x < box.width; ++x, p += 4)
            seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
    }
    return static_cast<int>(seen.size());
}

Result<void> Shot::SavePng(const std::string& path) const {
    auto png = PictureCodec::EncodePng(_picture);
    if (!png.ok()) return Result<void>::Error(png.error());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.value().data()),
              static_cast<std::streamsize>(png.value().size()));
    // Tested after the write, so a file that could not be opened is reported here too.
    if (!out) return Result<void>::Error("cannot write " + path);
    return Result<void>::Ok();
}

}  // namespace pf::e2e
