#pragma once

#include <optional>
#include <string>

namespace pf {

// Asks OpenGL what draws (its renderer string) from a short-lived child process (this program
// started afresh), so that a window that ends up drawn on the CPU never loads the GL driver:
// with Mesa's software rasteriser the driver and LLVM alone keep some 50 MB resident for the
// rest of the run.
class GlProbe {
public:
    static constexpr int TimeoutMs = 10000;

    // The renderer string; empty when no OpenGL context can be made; none when the probe could
    // not tell (no child process, or it did not answer in time). Call before SDL's video is up.
    static std::optional<std::string> RendererName(int timeoutMs = TimeoutMs);
};

}  // namespace pf
