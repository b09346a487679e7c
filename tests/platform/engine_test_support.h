#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace pf::test {

// A headless engine at a fixed step of 1/60 s, quiet on standard error.
inline EngineOptions FixedStepOptions(float step = 1.0f / 60.0f) {
    EngineOptions o = EngineOptions::HeadlessFixedStep(true);
    o.fixedStep = step;
    return o;
}

inline void RunFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step();
}

// Sets an environment variable for a scope (SDL reads its drivers from there).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace pf::test
