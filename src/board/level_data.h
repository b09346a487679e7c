#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/piece_data.h"
#include "board/tile_data.h"

namespace pf {

class Log;

// The saved progress of one puzzle, stored as compact JSON with the fields in this order:
// {"pieces":[{"tiles":[{"tileIndex":3,"positionX":1.0,"positionY":2.0}],"isFixed":false}],
//  "tiles":[...],"progressDone":0.25}
// Numbers: whole values keep a ".0" (1.0, -2.0); others are the shortest text that reads back
// as the same 32-bit float.
struct LevelData {
    std::vector<PieceData> pieces;
    std::vector<TileData> tiles;
    float progressDone = 0;

    bool operator==(const LevelData&) const = default;

    std::string ToJson() const;
    void AppendJson(std::string& out) const;

    // Reads a stored document. Text that is not a JSON object gives none with a warning; inside
    // it, missing arrays read as empty and entries of the wrong shape are dropped with a warning.
    // Index ranges and duplicates are the board's to check (it knows the grid).
    static std::optional<LevelData> FromJson(std::string_view text, Log* log = nullptr);

    // Appends a float as the document writes it.
    static void AppendNumber(std::string& out, float value);
};

}  // namespace pf
