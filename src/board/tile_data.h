#pragma once

namespace pf {

// One tile of a saved board: its index and the cell it lies in (whole numbers, possibly outside
// the grid for a piece that overhangs an edge).
struct TileData {
    int tileIndex = 0;
    float positionX = 0;
    float positionY = 0;

    bool operator==(const TileData&) const = default;
};

}  // namespace pf
