#pragma once

#include "platform/engine.h"
#include "support/scoped_env.h"

namespace pf::test {

// A headless engine at a fixed step of 1/60 s, quiet on standard error.
inline EngineOptions FixedStepOptions(float step = 1.0f / 60.0f) {
    EngineOptions o = EngineOptions::HeadlessFixedStep(true);
    o.fixedStep = step;
    return o;
}

// The same at 1920 x 1080.
inline EngineOptions FullHdOptions() {
    EngineOptions o = FixedStepOptions();
    o.width = 1920;
    o.height = 1080;
    return o;
}

inline void RunFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step();
}

}  // namespace pf::test
