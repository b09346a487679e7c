#pragma once

#include <cstdint>
#include <random>

namespace pf {

// mt19937 is specified bit for bit, the standard distributions are not: converting by hand keeps
// generated resources identical on every standard library.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : _engine(seed) {}

    double Unit() { return static_cast<double>(_engine() >> 8) * (1.0 / 16777216.0); }  // [0, 1)
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return static_cast<int>(Unit() * n); }
    bool Coin() { return (_engine() & 0x100u) != 0; }

private:
    std::mt19937 _engine;
};

}  // namespace pf
