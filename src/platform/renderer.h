#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/picture.h"
#include "platform/pixel_rect.h"
#include "platform/render_stats.h"

struct SDL_Window;

namespace pf {

class Camera;
class DrawList;
class Log;
class Texture;

// How a window's frames reach the screen. Gpu: SDL's OpenGL renderer, every drawn frame whole.
// Surface: SDL's software renderer in the window's own surface, which keeps its pixels, so only
// the changed rectangles are drawn and sent to the display. Auto: Surface when the OpenGL
// driver rasterises in software (llvmpipe and the like), else Gpu.
enum class PresentPath { Auto, Gpu, Surface };

// Draws a frame's DrawList with SDL's 2D renderer: into a window (see PresentPath) or into
// memory (no display needed). Textures are uploaded on first use and again when their version
// changes; quads that share a texture go out in one call.
class Renderer {
public:
    // glDevice: what OpenGL was found to draw with beforehand (see GlProbe), for the log.
    static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, bool vsync, Log& log,
                                               PresentPath path = PresentPath::Auto,
                                               const std::string& glDevice = {});
    // Whether an OpenGL renderer string names a rasteriser that runs on the CPU (llvmpipe...).
    static bool SoftwareGl(const std::string& glRenderer);
    static std::unique_ptr<Renderer> Offscreen(int width, int height, Log& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    const std::string& DriverName() const;
    // What the driver said it draws with (OpenGL's renderer string, or SDL's driver name).
    const std::string& DeviceName() const;
    bool Accelerated() const;
    // Whether the target keeps its pixels from one frame to the next, so that a frame may be
    // drawn in part (the window surface and memory; not a GPU's swapped buffers).
    bool KeepsFrame() const;
    bool IsOffscreen() const;
    bool VSync() const;
    int OutputWidth() const;
    int OutputHeight() const;
    int MaxTextureSize() const;
    // Offscreen only: a new frame buffer of this size (textures upload again on next use).
    void Resize(int width, int height);

    void SetClearColor(Color color);
    Color ClearColor() const;

    // Clears and draws the quads back to front. World units map to screen pixels through the
    // camera (origin bottom-left, y up).
    void Draw(const DrawList& list, const Camera& camera);
    // The same only inside the rectangles (KeepsFrame targets): each is cleared and the quads that
    // reach into it are drawn clipped to it; the pixels outside stay as they were.
    void Draw(const DrawList& list, const Camera& camera, const std::vector<PixelRect>& rects);
    // Moves the pixels that lie at `to` shifted back by (dx, dy) to `to` (y down), on a target
    // that keeps its frame: a scrolled viewport, before its damage is drawn. Shown with the frame.
    // False when the pixels could not be moved (the frame must then be drawn whole).
    bool MovePixels(const PixelRect& to, int dx, int dy);
    // Shows the last drawn frame: on the window surface, only the rectangles it drew (and moved).
    void Present();
    // Draws the whole list apart from the target, as a frame drawn from nothing, and returns its
    // pixels (top row first): what a drawing in part is checked against.
    Picture DrawWhole(const DrawList& list, const Camera& camera);
    // Uploads up to maxRows more rows of the texture now rather than all when it is first drawn,
    // so a screen that opens can spread its uploads over frames. True once it is all uploaded.
    bool Upload(const Texture& texture, int maxRows = std::numeric_limits<int>::max());
    // Whether the target still holds the last drawn frame (until it is presented in a window;
    // always, once drawn, offscreen).
    bool HasFrame() const;
    // The frame on the target, top row first; empty when there is none.
    Picture ReadPixels() const;
    bool SavePng(const std::string& path) const;

    const RenderStats& LastStats() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace pf
