#pragma once

#include <string>

#include "platform/picture.h"
#include "platform/result.h"

namespace pf::e2e {

// A rectangle of window pixels, origin at the top-left, y down.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Inside(int w, int h) const { return x >= 0 && y >= 0 && x + width <= w && y + height <= h; }
};

// A window's pixels as read back from the X server.
class Shot {
public:
    Shot() = default;
    explicit Shot(Picture picture) : _picture(std::move(picture)) {}

    int Width() const { return _picture.Width(); }
    int Height() const { return _picture.Height(); }
    bool Empty() const { return _picture.Empty(); }
    // The box cut to the picture.
    Box Clip(Box box) const;
    // The share of the box's pixels (0 to 1) that differ from the other shot by more than a
    // little noise on any channel; 1 when the sizes differ.
    double Changed(const Shot& other, Box box) const;
    // How many different colours the box holds, counted in steps of 16 per channel (a flat
    // background has one or two, a button with its label and shading many).
    int Colours(Box box) const;
    Result<void> SavePng(const std::string& path) const;

private:
    Picture _picture;
};

}  // namespace pf::e2e
