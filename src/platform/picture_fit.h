#pragma once

#include "platform/picture.h"

namespace pf {

// A picture brought to a frame's shape: scaled to cover width x height and the overflow cut
// evenly from both sides, as the catalogue's own photos are made. Shrinking averages a grid of
// samples per pixel so fine detail does not alias. The result is opaque.
class PictureFit {
public:
    static Picture Cover(const Picture& source, int width, int height);
};

}  // namespace pf
