#pragma once

#include <cstdint>
#include <random>

namespace pf {

// A pseudo-random generator. FromClock seeds from the clock; tests and the script driver seed
// it explicitly for reproducible runs.
class Random {
public:
    explicit Random(std::uint64_t seed) : _engine(seed) {}
    static Random FromClock();

    // Uniform integer in [minInclusive, maxExclusive).
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(_engine);
    }
    // Uniform float in [0, 1).
    float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_engine); }
    std::uint64_t Next() { return _engine(); }

private:
    std::mt19937_64 _engine;
};

}  // namespace pf
