/*
 * Parses the text once and turns its "tileRects" array into rectangles in the same order, so an
 * entry's place in the array becomes its tile index, and gives up with one warning at the first
 * thing that does not fit.
 */
#include "board/grid_tile.h"

#include "platform/bounded_json.h"
#include "platform/log.h"

namespace pf {

std::optional<GridTile> GridTile::FromJson(std::string_view text, Log* log) {
    auto fail = [&](const std::string& why) -> std::optional<GridTile> {
        if (log) log->Warning("Tile rectangles: " + why);
        return std::nullopt;
    };
    auto parsed = BoundedJson::Parse(text);
    if (!parsed) return fail("the document " + parsed.error());
    const nlohmann::json& doc = parsed.value();
    if (!doc.is_object()) return fail("not a JSON object");
    auto list = doc.find("tileRects");
    if (list == doc.end() || !list->is_array()) return fail("no \"tileRects\" array");
    GridTile grid;
    grid.tileRects.reserve(list->size());
    for (const auto& r : *list) {
        // Dropping just the bad entry would move later rectangles down to the wrong tile index, so
        // the whole document is refused.
        if (!r.is_object()) return fail("a rectangle is not an object");
        auto num = [&](const char* key) -> std::optional<float> {
            auto it = r.find(key);
            return it == r.end() ? std::nullopt : BoundedJson::Float(*it);
        };
        auto x = num("x"), y = num("y"), w = num("width"), h = num("height");
        if (!x || !y || !w || !h) return fail("a rectangle lacks a finite x, y, width or height");
        grid.tileRects.emplace_back(*x, *y, *w, *h);
    }
    return grid;
}

}  // namespace pf
