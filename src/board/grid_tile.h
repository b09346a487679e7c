#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/rect.h"

namespace pf {

class Log;

// A built-in "tile_rects_N" document: one rectangle per tile index, in picture pixels from the
// picture's bottom-left corner.
struct GridTile {
    std::vector<Rect> tileRects;

    // {"tileRects":[{"x":0,"y":0,"width":10,"height":10},...]}; none with a warning when the
    // text is not such a document.
    static std::optional<GridTile> FromJson(std::string_view text, Log* log = nullptr);
};

}  // namespace pf
