#pragma once

#include <chrono>
#include <thread>

#include "platform/engine.h"
#include "platform/http_client.h"

namespace pf::test {

// Steps the engine until done() holds or `seconds` of game time have passed, where game time
// stands still while an HTTP request is out: the answers of real servers take real time, which a
// loaded machine stretches, and only the game's own waits should count. A real-time cap of
// realLimit keeps a broken test from hanging.
template <class F>
void StepUntil(Engine& engine, F done, float seconds,
               std::chrono::seconds realLimit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + realLimit;
    int frames = 0;
    while (frames < static_cast<int>(seconds * 60) && !done() && std::chrono::steady_clock::now() < end) {
        if (engine.GetHttp().Pending() > 0) {
            // Completions delivered here resume their tasks in the next frame.
            engine.GetHttp().Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        engine.Step();
        ++frames;
    }
}

}  // namespace pf::test
