#pragma once

namespace pf {

// What the last frame cost the renderer.
struct RenderStats {
    int quads = 0;      // in the draw list
    int drawn = 0;      // left after skipping invisible and off-screen quads
    int batches = 0;    // SDL draw calls
    int uploads = 0;    // textures sent to the renderer this frame
    int stretches = 0;  // resized copies of sources made (kept for the next frames)
    // Screen pixels covered by drawn quads (their bounds), with and without blending.
    double blendedPixels = 0;
    double opaquePixels = 0;
    double milliseconds = 0;  // clear + draw, without presenting
};

}  // namespace pf
