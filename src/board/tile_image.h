#pragma once

#include "platform/ui/image.h"

namespace pf {

// A tile's picture: on the board hit only where its shape is, so a press between the tabs of two
// tiles takes the tile under the pointer, not the one whose rectangle happens to be on top.
class TileImage : public Image {
public:
    static constexpr int MinAlpha = 40;  // below this the shape counts as empty

    bool HitTest(Vec3 world) const override;
};

}  // namespace pf
