// The built-in tile-rectangle reader, given any text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/grid_tile.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Log log;
    log.SetEchoToStderr(false);
    auto doc = pf::GridTile::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &log);
    if (!doc) return 0;
    for (const pf::Rect& r : doc->tileRects)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
            std::abort();  // the board would place tiles at infinity
    return 0;
}
