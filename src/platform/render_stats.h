#pragma once

namespace pf {

// What the last frame cost the renderer.
struct RenderStats {
    int quads = 0;            // in the draw list
    int drawn = 0;            // left after skipping invisible and off-screen quads
    int batches = 0;          // SDL draw calls
    int uploads = 0;          // textures sent to the renderer this frame
    double milliseconds = 0;  // clear + draw, without presenting
};

}  // namespace pf
