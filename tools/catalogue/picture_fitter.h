#pragma once

#include "image.h"

namespace pf {

// Scales a picture to cover a frame and crops the overflow evenly on both sides.
class PictureFitter {
public:
    static Image Cover(const Image& source, int width, int height);
};

}  // namespace pf
