#include "platform/gl_probe.h"

namespace pf {

// A page has one process and WebGL: there is nothing to probe apart.
std::optional<std::string> GlProbe::RendererName(int) {
    return std::nullopt;
}

}  // namespace pf
