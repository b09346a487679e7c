#pragma once

#include <utility>
#include <vector>

#include "platform/random.h"

namespace pf {

// Small helpers over lists.
struct PluginExtension {
    // Fisher–Yates from the back with the given generator (a fresh one per call: the engine's
    // NewRandom, from the clock unless a seed was set).
    template <class T>
    static void Shuffle(std::vector<T>& list, Random random) {
        std::size_t m = list.size();
        while (m > 1) {
            const auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(m)));
            m = m - 1;
            std::swap(list[k], list[m]);
        }
    }
};

}  // namespace pf
