#pragma once

#include <vector>

#include "board/tile_data.h"

namespace pf {

// One saved piece: its members in the piece's order and whether it was fixed.
struct PieceData {
    std::vector<TileData> tiles;
    bool isFixed = false;

    bool operator==(const PieceData&) const = default;
};

}  // namespace pf
