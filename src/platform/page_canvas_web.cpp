#include "platform/page_canvas.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

namespace pf {

namespace {

// clang-format off
// Two canvases of its own: one that refuses a slow WebGL, one that takes any. Each context is let
// go at once, as the browser keeps only a few alive.
EM_JS(int, pf_page_canvas_webgl, (char* device, int size, int* slow), {
    var quick = document.createElement("canvas").getContext("webgl", {failIfMajorPerformanceCaveat: true});
    var gl = quick || document.createElement("canvas").getContext("webgl");
    HEAP32[slow >> 2] = gl && !quick ? 1 : 0;
    if (!gl) return 0;
    var info = gl.getExtension("WEBGL_debug_renderer_info");
    var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
    stringToUTF8(name, device, size);
    var lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return 1;
});

EM_JS(void, pf_page_canvas_size, (int* width, int* height), {
    HEAP32[width >> 2] = Math.max(1, Module.canvas.width);
    HEAP32[height >> 2] = Math.max(1, Module.canvas.height);
});

// The wasm memory is shared (threads), which an ImageData may not view: each rectangle's rows are
// copied into an image of the page's own, then put.
EM_JS(void, pf_page_canvas_put, (const unsigned char* pixels, int width, int height, const int* rects, int count), {
    var canvas = Module.canvas;
    var page = Module.piecefulCanvas;
    if (!page || page.canvas !== canvas) {
        page = Module.piecefulCanvas = {canvas: canvas, context: canvas.getContext("2d", {alpha: false}), image: null};
        if (!page.context) console.warn("pieceful: the canvas has no 2D context");
    }
    if (!page.context) return;
    if (!page.image || page.image.width !== width || page.image.height !== height)
        page.image = page.context.createImageData(width, height);
    var data = page.image.data, heap = HEAPU8, pitch = width * 4;
    for (var i = 0; i < count; ++i) {
        var at = (rects >> 2) + i * 4;
        var x = Math.max(0, HEAP32[at]), y = Math.max(0, HEAP32[at + 1]);
        var w = Math.min(width, HEAP32[at] + HEAP32[at + 2]) - x;
        var h = Math.min(height, HEAP32[at + 1] + HEAP32[at + 3]) - y;
        if (w <= 0 || h <= 0) continue;
        for (var row = y; row < y + h; ++row) {
            var from = pixels + row * pitch + x * 4;
            data.set(heap.subarray(from, from + w * 4), row * pitch + x * 4);
        }
        page.context.putImageData(page.image, 0, 0, x, y, w, h);
    }
});
// clang-format on

}  // namespace

PageCanvas::WebGl PageCanvas::ProbeWebGl() {
    WebGl gl;
    char device[256] = {};
    int slow = 0;
    gl.available = pf_page_canvas_webgl(device, static_cast<int>(sizeof device), &slow) != 0;
    gl.device = device;
    gl.slow = slow != 0;
    return gl;
}

PageCanvas::PageCanvas() {
    int w = 1, h = 1;
    pf_page_canvas_size(&w, &h);
    _pixels.assign(static_cast<std::size_t>(w) * h, 0);
    // Bytes R, G, B, A in memory, as an ImageData holds them.
    _surface = SDL_CreateRGBSurfaceWithFormatFrom(_pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
}

PageCanvas::~PageCanvas() {
    if (_surface) SDL_FreeSurface(_surface);
}

bool PageCanvas::Fit() {
    if (!_surface) return false;
    int w = 1, h = 1;
    pf_page_canvas_size(&w, &h);
    if (w == _surface->w && h == _surface->h) return false;
    // The surface's own fields are SDL's public ones; its pixels are ours (a surface made from
    // them), so they change under the same surface, which SDL's software renderer reads at each
    // call.
    _pixels.assign(static_cast<std::size_t>(w) * h, 0);
    _surface->pixels = _pixels.data();
    _surface->w = w;
    _surface->h = h;
    _surface->pitch = w * 4;
    SDL_SetClipRect(_surface, nullptr);
    return true;
}

void PageCanvas::Put(const std::vector<PixelRect>& rects) {
    if (!_surface || rects.empty()) return;
    std::vector<int> flat;
    flat.reserve(rects.size() * 4);
    for (const PixelRect& r : rects) flat.insert(flat.end(), {r.x, r.y, r.w, r.h});
    pf_page_canvas_put(static_cast<const unsigned char*>(_surface->pixels), _surface->w, _surface->h,
                       flat.data(), static_cast<int>(rects.size()));
}

}  // namespace pf
