#pragma once

#include <cstdint>
#include <vector>

#include "seeded_random.h"

namespace pf {

// A mono mix buffer with a few gentle voices. In loop mode, sound that runs past the end wraps
// round to the start, so the buffer repeats without a seam.
class Synth {
public:
    Synth(int sampleRate, double seconds, bool loop, std::uint32_t seed);

    int SampleRate() const { return _rate; }
    // Sine with a pitch glide and an exponential decay; `attack` and `decay` in seconds.
    void Blip(double at, double fromHz, double toHz, double length, double gain, double attack, double decay);
    // Bell: inharmonic partials that fade at different speeds.
    void Bell(double at, double hz, double gain, double decay);
    // Short filtered noise burst, the strike of a knock.
    void Tick(double at, double length, double gain, double brightness);
    // Plucked string (Karplus-Strong).
    void Pluck(double at, double hz, double gain, double length, double damping);
    // Soft pad note: a few detuned sines with slow swell and release.
    void Pad(double at, double hz, double length, double gain);
    // Echo taps, wrapping in loop mode.
    void Echo(double delay, double feedback, int taps);
    // Gentle soft clip and scaling to the given peak.
    std::vector<float> Finish(double peak);

private:
    void Add(long index, double value);

    int _rate;
    bool _loop;
    std::vector<double> _mix;
    SeededRandom _random;
};

}  // namespace pf
