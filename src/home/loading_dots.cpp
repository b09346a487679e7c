#include "home/loading_dots.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/ui/image.h"

namespace pf {

void LoadingDots::Update() {
    if (dots.empty()) return;
    const double t = GetEngine().GetTime().RealTime() / Period;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        Image* dot = dots[i].Get();
        if (!dot) continue;
        // Each dot peaks a third of a period after the one before it.
        const double phase = t - static_cast<double>(i) / static_cast<double>(dots.size());
        const float wave = static_cast<float>(0.5 + 0.5 * std::cos(2 * 3.14159265358979 * phase));
        dot->color.a = 0.3f + 0.7f * wave;
    }
}

}  // namespace pf
