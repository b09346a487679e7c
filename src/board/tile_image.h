#pragma once

#include <memory>

#include "platform/sprite.h"
#include "platform/ui/image.h"

namespace pf {

// A tile's picture: on the board hit only where its shape is, so a press between the tabs of two
// tiles takes the tile under the pointer, not the one whose rectangle happens to be on top.
class TileImage : public Image {
public:
    static constexpr int MinAlpha = 40;  // below this the shape counts as empty

    // The tile's shape, read for the hit test; without one the picture's own alpha is read
    // (the picture's pixels may be gone once they are uploaded).
    std::shared_ptr<Sprite> shape;

    bool HitTest(Vec3 world) const override;
};

}  // namespace pf
