/*
 * Allocates zeroed pixels, widening to size_t before multiplying the dimensions.
 */
#include "image.h"

namespace pf {

Image::Image(int w, int h, int c)
    : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w) * h * c, 0) {}

}  // namespace pf
