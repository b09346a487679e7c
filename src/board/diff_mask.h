#pragma once

#include <memory>
#include <vector>

#include "platform/sprite.h"

namespace pf {

// The jigsaw outlines of one difficulty: mask i is the shape of tile i, opaque inside; shadow i
// is its soft shadow and overlay i a lighter copy of the shape for drawing (either list may be
// empty when none were made).
struct DiffMask {
    std::vector<std::shared_ptr<Sprite>> maskes;
    std::vector<std::shared_ptr<Sprite>> shadows;
    std::vector<std::shared_ptr<Sprite>> overlays;
};

}  // namespace pf
