/*
 * Turns the text of a tile-rectangle document into a grid, all or nothing. A rectangle's place in
 * the list is its tile index, so skipping a bad entry would shift the later ones; one bad entry
 * therefore rejects the whole document.
 */
#include "board/grid_tile.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace pf {

std::optional<GridTile> GridTile::FromJson(std::string_view text, Log* log) {
    auto fail = [&](const char* why) -> std::optional<GridTile> {
        if (log) log->Warning(std::string("Tile rectangles: ") + why);
        return std::nullopt;
    };
    // The last argument turns parse exceptions off; malformed text comes back as a discarded value
    // instead.
    auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto list = doc.find("tileRects");
    if (list == doc.end() || !list->is_array()) return fail("no \"tileRects\" array");
    GridTile grid;
    grid.tileRects.reserve(list->size());
    for (const auto& r : *list) {
        auto num = [&](const char* key) -> std::optional<float> {
            auto it = r.find(key);
            if (it == r.end() || !it->is_number()) return std::nullopt;
            return it->get<float>();
        };
        if (!r.is_object()) return fail("a rectangle is not an object");
        auto x = num("x"), y = num("y"), w = num("width"), h = num("height");
        if (!x || !y || !w || !h) return fail("a rectangle lacks x, y, width or height");
        grid.tileRects.emplace_back(*x, *y, *w, *h);
    }
    // An empty array passes too and gives a grid without rectangles.
    return grid;
}

}  // namespace pf
