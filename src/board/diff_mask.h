#pragma once

#include <memory>
#include <vector>

#include "platform/sprite.h"

namespace pf {

// The jigsaw outlines of one difficulty: mask i is the shape of tile i, opaque inside.
struct DiffMask {
    std::vector<std::shared_ptr<Sprite>> maskes;
};

}  // namespace pf
