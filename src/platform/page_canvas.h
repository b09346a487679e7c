#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"

struct SDL_Surface;

namespace pf {

// The page's canvas drawn on the CPU, for a browser whose WebGL has no GPU under it: a surface of
// the canvas's pixel size for SDL's software renderer, sent to the canvas's 2D context only where
// it changed. SDL's own framebuffer in a page is sized in CSS pixels and sent whole. Browser only.
class PageCanvas {
public:
    // What the page's WebGL draws with, asked of a canvas of its own: the page's canvas takes one
    // kind of context for good.
    struct WebGl {
        bool available = false;
        std::string device;  // the unmasked renderer (WEBGL_debug_renderer_info), else RENDERER
        bool slow = false;   // refused under failIfMajorPerformanceCaveat: the browser says software
    };
    static WebGl ProbeWebGl();

    // Sized to the canvas as it is now.
    PageCanvas();
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    SDL_Surface* Surface() const { return _surface; }
    // Follows the canvas's pixel size (its CSS size times the device pixel ratio), keeping the
    // same surface, so a renderer drawing into it keeps its textures. True when the size changed:
    // the surface is then blank and must be drawn whole.
    bool Fit();
    // Copies these rectangles of the surface onto the canvas.
    void Put(const std::vector<PixelRect>& rects);

private:
    std::vector<std::uint32_t> _pixels;
    SDL_Surface* _surface = nullptr;
};

}  // namespace pf
