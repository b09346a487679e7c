#pragma once

#include <cstdint>
#include <string>

#include "image.h"

namespace pf {

// Procedural pictures for the demo packs. Each style is deterministic in its seed and busy enough
// to be solvable as a 280-tile puzzle.
class ArtPainter {
public:
    // Styles: "landscape" (variants: dawn, dusk, night, autumn, mint, desert), "bokeh", "lowpoly",
    // "glass", "truchet", "ripples". Returns an empty image for an unknown style.
    static Image Paint(const std::string& style, const std::string& variant, std::uint32_t seed, int width,
                       int height);
};

}  // namespace pf
